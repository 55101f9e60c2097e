/* The boundary between the host Tarvel ("Тарвел") and its modules: the one header both sides
 * build against. Plain C, so a module may be written in C or C++.
 *
 * Conventions
 *   - Names (exports, events, commands, services) are ASCII. Texts are null-terminated UTF-16
 *     (`const char16_t*`). A window handle is a `QWidget*` passed as `void*` or `intptr_t`:
 *     host and modules share one Qt in one process.
 *   - Everything runs on the host's user-interface thread: exports, callbacks and services.
 *     Nothing is locked.
 *   - Unless said otherwise below, whatever a caller passes (names, texts, records) is read
 *     during the call only and stays the caller's; the callee copies what it keeps.
 *
 * Life of a module
 *   1. The host opens the library (dlopen) and looks up the three exports named
 *      TARVEL_EXPORT_GET_PLUGIN_INFO, TARVEL_EXPORT_LOAD and TARVEL_EXPORT_UNLOAD; a library
 *      lacking any of them is not loaded as a module.
 *   2. GetPluginInfo() answers the module's static information record (it lives as long as the
 *      library); it may be called at any time, before Load too. The host refuses a record whose
 *      `size` is not sizeof(PluginInfo) or that has no name, and a second module of one name.
 *   3. Load(table) receives the host's service table and answers 0 (anything else: the host
 *      calls Unload and releases the library). A module usually only subscribes to
 *      TARVEL_EVENT_MODULES_LOADED here and does its real start-up when that event fires.
 *   4. Unload() withdraws every subscription and command the module made and answers 0. It may
 *      come before the start-up event (then with handles still 0, which the host ignores).
 *   5. The host releases the library (dlclose). The module's static objects are destroyed
 *      then, and they may still call the table: THE TABLE STAYS CALLABLE UNTIL THE LIBRARY IS
 *      RELEASED. Once the host itself has gone, every entry answers 0 and does nothing.
 *
 * Lifetime rules a module keeps
 *   - Its callbacks stay valid until it withdrew them; before releasing the library the host
 *     withdraws (and logs) any still registered, so that nothing calls into unmapped code.
 *   - It registers no Qt types (QMetaType, including Qt's own templates it is the first to
 *     use) that must outlive it, and leaves no Qt object behind whose code lives in the
 *     library. The host unregisters the meta types whose interface lies in the library before
 *     releasing it, as a safety net, not as a licence.
 *   - A window it shows is owned (Qt parent) by the window the host passed to its command;
 *     when the host destroys that window first, the module's window goes with it and the
 *     module must forget it.
 *
 * Satellite resource libraries
 *   A module may carry its texts in other languages in satellite libraries beside it, named
 *   after the module's own file with the extension, from the file name's last ".", replaced
 *   by the language's three-letter abbreviation and TARVEL_SATELLITE_SUFFIX:
 *     <dir>/zelvat.so, language 1033 (abbreviation "ENU")  ->  <dir>/zelvatENU.so
 *   The abbreviation is the Windows abbreviated language name of the identifier that
 *   TARVEL_SERVICE_GET_LANGUAGE answers (1033 "ENU", 2057 "ENG", 1049 "RUS", 1031 "DEU",
 *   1036 "FRA", 1034 "ESP", 1040 "ITA", 1058 "UKR", ...). A satellite lies in the host's
 *   module folder but has no module exports, so the host does not load it as a module.
 */
#ifndef TARVEL_HOST_SERVICE_TABLE_H
#define TARVEL_HOST_SERVICE_TABLE_H

#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* ---- Exports: the symbols every module defines (extern "C", undecorated) ---------------- */

/* const PluginInfo* GetPluginInfo(void) */
#define TARVEL_EXPORT_GET_PLUGIN_INFO "GetPluginInfo"
/* int Load(const HostServiceTable* host): 0 = loaded */
#define TARVEL_EXPORT_LOAD "Load"
/* int Unload(void): 0 */
#define TARVEL_EXPORT_UNLOAD "Unload"

/* ---- Language identifiers (Windows language ids; TARVEL_SERVICE_GET_LANGUAGE) ----------- */

/* The modules' own language: a module's built-in texts are Russian. */
#define TARVEL_LANGUAGE_RUSSIAN 1049
#define TARVEL_LANGUAGE_ENGLISH_US 1033
#define TARVEL_LANGUAGE_ENGLISH_UK 2057

/* The file name ending of a satellite resource library (see the naming rule above). */
#define TARVEL_SATELLITE_SUFFIX ".so"

/* ---- Events (Subscribe) ------------------------------------------------------------------ */

/* Fired once, after the host has loaded every module of its folder and has a main window:
 * the moment to ask for the language, register commands and menu items, and take the
 * database location. Callback answer: 0. */
#define TARVEL_EVENT_MODULES_LOADED "System/ModulesLoaded"

/* ---- Services (CallService; HasService answers nonzero for each one the host offers) ----- */
/* A module asks HasService before calling a service it can do without, and skips the step or
 * uses its default when the host does not offer it. Every service answers 0 to arguments it
 * cannot use (null pointers, a record of the wrong size). */

/* A: 0. B: 0.
 * Answer: the interface language, a language identifier in the low 16 bits. */
#define TARVEL_SERVICE_GET_LANGUAGE "System/GetLanguage"

/* A: 0. B: const MenuItemRequest*, read during the call.
 * Answer: nonzero when the item was added. Choosing the item runs the named command with the
 * host's main window as its argument. */
#define TARVEL_SERVICE_CREATE_NEW_MENU "MainMenu/CreateNewMenu"

/* A: 0. B: const char16_t** that the host sets to the location (file name) of its analysis
 * database. The text is the host's: valid until the next call of this service, so the module
 * copies it at once. Answer: nonzero when it set B; 0 when it knows no database. (The 32-bit
 * answer cannot carry a pointer at native width, hence the out-argument.) */
#define TARVEL_SERVICE_GET_CONNECTION_URI "DB/GetConnectionUri"

/* A: AssayIdRequest*; the array is the module's, the host writes at most `capacity` entries.
 * B: the window that owns the modal selection dialog (a QWidget*, or 0 for the host's main
 * window). Answer: the count of identifiers written; 0 when the user chose none or cancelled. */
#define TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX "Main/OpenAssayIdDlgEx"

/* A: 0. B: const char16_t* full name of a chromatogram file, read during the call.
 * Answer: nonzero when the host opened a window for it. */
#define TARVEL_SERVICE_OPEN_ASSAY_FILE "Main/OpenAssayFile"

/* The host's profile: 32-bit integers under key paths "<section>/<key>", where a section may
 * have levels separated by "\" ("plugins\zelvat\settings/device"). Paths are read during
 * the call. */
/* A: const char16_t* key path. B: int32_t* the host fills when the key exists.
 * Answer: nonzero when found (B filled); 0 otherwise (B untouched). */
#define TARVEL_SERVICE_PROFILE_GET_INT "Profile/GetInt"
/* A: const char16_t* key path. B: const int32_t* the value.
 * Answer: nonzero when stored. */
#define TARVEL_SERVICE_PROFILE_SET_INT "Profile/SetInt"
/* A: const char16_t* section path. B: 0.
 * Answer: nonzero; the section, its keys and its sub-sections are removed. */
#define TARVEL_SERVICE_PROFILE_DEL_KEY "Profile/DelKey"

/* ---- The table ---------------------------------------------------------------------------- */

/* An event callback; answers 0. */
typedef int (*TarvelEventCallback)(void);
/* A command callback: `hostWindow` (a QWidget*) is to own the module's window; answers 0. */
typedef int (*TarvelCommandCallback)(void* hostWindow);

/* The host's table, handed to Load; owned by the host (see the lifetime rules above).
 * Handles are nonzero; 0 means refused (null name or callback, or no host). Names are copied.
 * Registering a command name twice is allowed: the latest registration runs. */
typedef struct HostServiceTable {
  void* reserved0; /* entries 0-2: may be null, never called */
  void* reserved1;
  void* reserved2;
  intptr_t (*Subscribe)(const char* event, TarvelEventCallback callback);
  void (*Unsubscribe)(intptr_t subscription);
  intptr_t (*RegisterCommand)(const char* name, TarvelCommandCallback callback);
  void (*UnregisterCommand)(intptr_t command);
  int32_t (*CallService)(const char* name, intptr_t a, intptr_t b);
  int32_t (*HasService)(const char* name);
} HostServiceTable;

/* ---- Records crossing the boundary -------------------------------------------------------- */

/* Standard GUID layout. */
typedef struct TarvelGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} TarvelGuid;

/* The module's information record, answered by GetPluginInfo; owned by the module, static.
 * `size` holds sizeof(PluginInfo). */
typedef struct PluginInfo {
  uint32_t size;
  const char16_t* name;      /* the module's name: also the prefix of its command names */
  const char16_t* reserved;  /* null */
  const char16_t* yes;       /* the text "yes" */
  const char16_t* company;
  const char16_t* email;
  const char16_t* copyright;
  const char16_t* web;
  TarvelGuid guid;
} PluginInfo;

/* Argument B of TARVEL_SERVICE_CREATE_NEW_MENU; `size` holds sizeof(MenuItemRequest). */
typedef struct MenuItemRequest {
  uint32_t size;
  const char16_t* path; /* menu levels separated by "/"; the last one is the item */
  int32_t reserved;     /* 0 */
  const char* command;  /* the registered command to run */
} MenuItemRequest;

/* Argument A of TARVEL_SERVICE_OPEN_ASSAY_ID_DLG_EX. */
typedef struct AssayIdRequest {
  uint32_t* ids;    /* the module's array of analysis identifiers */
  int32_t capacity; /* its length: the most the host writes */
} AssayIdRequest;

/* The three exports of a module. */
typedef const PluginInfo* (*GetPluginInfoFn)(void);
typedef int (*LoadFn)(const HostServiceTable* host);
typedef int (*UnloadFn)(void);

/* The user message a module posts to its owner's parent after its list of analyses changed:
 * QEvent::Type(QEvent::User + TARVEL_MSG_ANALYSES_CHANGED). */
#define TARVEL_MSG_ANALYSES_CHANGED 0x040B

/* ---- The zelvat module's names (used by the host's tests and the test stand-in) -------- */

/* Commands are named "<module name>/<command>". */
#define ZELVAT_MODULE_NAME "zelvat"
/* Opens (or shows again) the module's main window; registered at TARVEL_EVENT_MODULES_LOADED. */
#define ZELVAT_COMMAND_MENU "zelvat/MenuCommand"

#ifdef __cplusplus
}
#endif
#endif
