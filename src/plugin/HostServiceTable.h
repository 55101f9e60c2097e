/* The host's service table and the records that cross the boundary between the host
 * ("Тарвел") and its modules. Shared, as C, by the host and every module. Names are ASCII;
 * wide strings are null-terminated UTF-16. Window handles are QWidget pointers. */
#ifndef TARVEL_HOST_SERVICE_TABLE_H
#define TARVEL_HOST_SERVICE_TABLE_H

#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

typedef int (*TarvelEventCallback)(void);
typedef int (*TarvelCommandCallback)(void* hostWindow);

typedef struct HostServiceTable {
  void* reserved0; /* entries 0-2: may be null, never called */
  void* reserved1;
  void* reserved2;
  intptr_t (*Subscribe)(const char* event, TarvelEventCallback callback);
  void (*Unsubscribe)(intptr_t subscription);
  intptr_t (*RegisterCommand)(const char* name, TarvelCommandCallback callback);
  void (*UnregisterCommand)(intptr_t command);
  /* "DB/GetConnectionUri": B points to a `const char16_t*` that the host sets to its text
   * (valid until the next call); the answer is nonzero when it did. */
  int32_t (*CallService)(const char* name, intptr_t a, intptr_t b);
  int32_t (*HasService)(const char* name);
} HostServiceTable;

/* Standard GUID layout. */
typedef struct TarvelGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} TarvelGuid;

/* The module's information record; `size` holds sizeof(PluginInfo). */
typedef struct PluginInfo {
  uint32_t size;
  const char16_t* name;      /* "zelvat": also the prefix of the module's command names */
  const char16_t* reserved;  /* null */
  const char16_t* yes;       /* the text "yes" */
  const char16_t* company;
  const char16_t* email;
  const char16_t* copyright;
  const char16_t* web;
  TarvelGuid guid;
} PluginInfo;

/* Argument B of "MainMenu/CreateNewMenu"; `size` holds sizeof(MenuItemRequest). */
typedef struct MenuItemRequest {
  uint32_t size;
  const char16_t* path; /* menu levels separated by "/" */
  int32_t reserved;     /* 0 */
  const char* command;  /* the registered command to run */
} MenuItemRequest;

/* Argument A of "Main/OpenAssayIdDlgEx": the host writes at most `capacity` identifiers. */
typedef struct AssayIdRequest {
  uint32_t* ids;
  int32_t capacity;
} AssayIdRequest;

/* The three exports of a module. */
typedef const PluginInfo* (*GetPluginInfoFn)(void);
typedef int (*LoadFn)(const HostServiceTable* host);
typedef int (*UnloadFn)(void);

/* The user message a module posts to its owner's parent after its list of analyses changed:
 * QEvent::Type(QEvent::User + TARVEL_MSG_ANALYSES_CHANGED). */
#define TARVEL_MSG_ANALYSES_CHANGED 0x040B

#ifdef __cplusplus
}
#endif
#endif
