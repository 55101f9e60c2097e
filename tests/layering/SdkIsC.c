/* The host boundary header compiled as C, as a module written in C would. */
#include "sdk/HostServiceTable.h"

/* Using the name macros as C string initialisers and the request structs as C aggregates makes the
   build itself the check: a C++-only construct in the header stops compilation. */
static const char* const kNames[] = {
    TARVEL_EXPORT_GET_PLUGIN_INFO,    TARVEL_EXPORT_LOAD,
    TARVEL_EXPORT_UNLOAD,             TARVEL_EVENT_MODULES_LOADED,
    TARVEL_SERVICE_GET_LANGUAGE,      TARVEL_SERVICE_CREATE_NEW_MENU,
    TARVEL_SERVICE_GET_CONNECTION_URI, TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX,
    TARVEL_SERVICE_OPEN_ASSAY_FILE,   TARVEL_SERVICE_PROFILE_GET_INT,
    TARVEL_SERVICE_PROFILE_SET_INT,   TARVEL_SERVICE_PROFILE_DEL_KEY,
    ZELVAT_COMMAND_MENU,
};

int TarvelSdkIsC(const HostServiceTable* host);
int TarvelSdkIsC(const HostServiceTable* host) {
  MenuItemRequest request = {sizeof(MenuItemRequest), u"a/b", 0, ZELVAT_COMMAND_MENU};
  uint32_t ids[4];
  AssayIdRequest assays = {ids, 4};
  (void)assays;
  /* Index 5 is TARVEL_SERVICE_CREATE_NEW_MENU; a name inserted earlier in kNames would send this
     request to another service. */
  return host->CallService(kNames[5], 0, (intptr_t)&request);
}
