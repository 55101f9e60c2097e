#pragma once
// The resources of a resource module as compiled-in tables: strings by id, dialog templates,
// the version texts and the icon. The module carries the Russian tables; the satellite
// zelvatENU.so exports the same layout in English through ZelvatResourceTables().
#include <cstddef>
#include <cstdint>

namespace res {

struct StringEntry {
  int id;
  const char16_t* text;
};

enum class ControlKind : int {
  PushButton,
  DefPushButton,
  Static,
  Edit,
  CheckBox,
  RadioButton,
  ComboBox,
  ListView,
  TabControl,
  Icon,
  GroupBox,
};

// Style bits that the dialogs read; the meaning follows the control kind.
enum ControlStyle : std::uint32_t {
  StyleNone = 0,
  StyleCentre = 1u << 0,        // centred text (static, edit)
  StyleRight = 1u << 1,         // right-aligned text
  StyleMultiLine = 1u << 2,     // multi-line button or edit
  StyleReadOnly = 1u << 3,      // edit
  StyleBorder = 1u << 4,
  StyleVScroll = 1u << 5,
  StyleGroup = 1u << 6,         // first radio button of a group
  StyleTabStop = 1u << 7,
  StyleMultiSelect = 1u << 8,   // list view: several rows may be selected
  StyleShowSelAlways = 1u << 9, // list view: selection shown without focus
  StyleNoSortHeader = 1u << 10, // list view: header not clickable
  StyleDropDown = 1u << 11,     // combo box with edit field
  StyleAutoHScroll = 1u << 12,
};

enum DialogStyle : std::uint32_t {
  DialogChild = 1u << 0,         // child window without caption (a tab page)
  DialogCaption = 1u << 1,
  DialogSysMenu = 1u << 2,
  DialogModalFrame = 1u << 3,
  DialogResizable = 1u << 4,
  DialogClipChildren = 1u << 5,
};

struct ControlTemplate {
  int id;  // -1 for a static without id
  ControlKind kind;
  const char16_t* text;
  std::uint32_t style;
  int x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
  int id;
  const char16_t* caption;
  std::uint32_t style;
  int cx, cy;  // dialog units
  const char16_t* fontName;
  int fontPointSize;
  const ControlTemplate* controls;
  std::size_t controlCount;
};

struct VersionTranslation {
  std::uint16_t language;
  std::uint16_t codePage;
};

// The eight standard values in this order: CompanyName, FileDescription, FileVersion,
// InternalName, LegalCopyright, OriginalFilename, ProductName, ProductVersion.
struct VersionStringTable {
  const char16_t* key;  // language and code page as "%04x%04x", e.g. u"041904b0"
  const char16_t* values[8];
};

struct VersionResource {
  const VersionTranslation* translations;
  std::size_t translationCount;
  const VersionStringTable* tables;
  std::size_t tableCount;
};

struct ResourceTables {
  std::uint32_t size;  // sizeof(ResourceTables) of the module that built it
  const StringEntry* strings;
  std::size_t stringCount;
  const DialogTemplate* dialogs;
  std::size_t dialogCount;
  const VersionResource* version;
  const unsigned char* iconPng;  // icon resource 5
  std::size_t iconPngSize;
};

// The tables compiled into this binary (Russian in the module, English in the satellite).
const ResourceTables& OwnTables();

}  // namespace res

// The satellite's one export.
extern "C" const res::ResourceTables* ZelvatResourceTables(void);
