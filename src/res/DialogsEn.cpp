// Dialog templates of the satellite (English texts); rectangles in dialog units.
// The two languages share one layout: ids, kinds, styles and rectangles agree.
#include <iterator>

#include "res/LanguageTables.h"

namespace res::en {
namespace {

// Unlike the -1 labels in other dialogs, the statics here have ids of their own, 1001 to 1006, so
// code can reach each text singly. The description 1001 is 67 units high for wrapped text and ends
// at 78 + 67 = 145, 4 units above the button.
const ControlTemplate kControls103[] = {
    {1, ControlKind::DefPushButton, u"OK", StyleTabStop, 184, 149, 50, 14},
    {1005, ControlKind::Static, u"COMPANY", StyleNone, 78, 15, 156, 14},
    {1004, ControlKind::Static, u"PRODUCT_NAME", StyleNone, 78, 29, 156, 14},
    {1003, ControlKind::Static, u"Version:", StyleNone, 78, 43, 27, 8},
    {1002, ControlKind::Static, u"Version 0.0.0.0", StyleNone, 109, 43, 50, 8},
    {1006, ControlKind::Static, u"COPYRIGHT", StyleNone, 78, 57, 156, 14},
    {1001, ControlKind::Static, u"DESCRIPTION", StyleNone, 15, 78, 219, 67},
    {1007, ControlKind::Icon, nullptr, StyleNone, 7, 16, 21, 20},
};
// The list fills the page up to a margin of 7 units: 7 + 295 = 302 of 309 across and 14 + 155 =
// 169 of 176 down. A change of the page size in the dialog table needs the same change here.
const ControlTemplate kControls110[] = {
    {1019, ControlKind::ListView, nullptr, StyleBorder | StyleTabStop, 7, 14, 295, 155},
};
// Several rows can be selected at once, which is what the plural in the delete button's text
// relies on, and the selection stays visible when a button takes the focus. Ids are unique within
// one dialog only: 1022 is a button here and a radio button in dialog 115.
const ControlTemplate kControls112[] = {
    {1020, ControlKind::ListView, nullptr, StyleMultiSelect | StyleShowSelAlways | StyleBorder | StyleTabStop, 7, 7, 393, 242},
    {1021, ControlKind::PushButton, u"Add component", StyleTabStop, 7, 254, 86, 14},
    {1022, ControlKind::PushButton, u"Delete component(s)", StyleTabStop, 96, 254, 86, 14},
    {1, ControlKind::DefPushButton, u"OK", StyleTabStop, 298, 254, 50, 14},
    {2, ControlKind::PushButton, u"Cancel", StyleTabStop, 350, 254, 50, 14},
};
// StyleGroup on 1022 and again on 1040 splits the four radio buttons into two independent pairs,
// the base and the identification; without the second one, choosing an identification would clear
// the base. Labels share the id -1 and so cannot be told apart by id. The combo box's height of
// 120 would reach 108 + 120 = 228, beyond the dialog's 208, because it counts the opened list and
// not just the closed field.
const ControlTemplate kControls115[] = {
    {-1, ControlKind::Static, u"Component base from:", StyleNone, 7, 7, 200, 8},
    {1022, ControlKind::RadioButton, u"GOST 52714-2007", StyleGroup | StyleTabStop, 14, 20, 125, 10},
    {1023, ControlKind::RadioButton, u"ASTM D6730", StyleNone, 14, 33, 125, 10},
    {-1, ControlKind::Static, u"Peak identification:", StyleNone, 7, 50, 200, 8},
    {1040, ControlKind::RadioButton, u"by name", StyleGroup | StyleTabStop, 14, 63, 200, 10},
    {1041, ControlKind::RadioButton, u"by name, then by retention index", StyleNone, 14, 76, 250, 10},
    {-1, ControlKind::Static, u"Index window, units:", StyleNone, 24, 93, 122, 8},
    {1042, ControlKind::Edit, nullptr, StyleBorder | StyleAutoHScroll | StyleTabStop, 150, 90, 40, 14},
    {-1, ControlKind::Static, u"Marker analysis:", StyleNone, 24, 111, 122, 8},
    {1043, ControlKind::ComboBox, nullptr, StyleVScroll | StyleTabStop, 150, 108, 273, 120},
    {-1, ControlKind::Static, u"First n-paraffin without names, C:", StyleNone, 24, 129, 124, 8},
    {1044, ControlKind::Edit, nullptr, StyleBorder | StyleAutoHScroll | StyleTabStop, 150, 126, 40, 14},
    {-1, ControlKind::Static, u"0 = by the peak names", StyleNone, 196, 129, 150, 8},
    {-1, ControlKind::Static, u"A verdict on the limits is given when at least this share of the mass is identified:", StyleNone, 7, 150, 416, 8},
    {-1, ControlKind::Static, u"Mass %:", StyleNone, 24, 166, 122, 8},
    {1045, ControlKind::Edit, nullptr, StyleBorder | StyleAutoHScroll | StyleTabStop, 150, 163, 40, 14},
    {-1, ControlKind::Static, u"below it, figures without a verdict", StyleNone, 196, 166, 227, 8},
    {1, ControlKind::DefPushButton, u"OK", StyleGroup | StyleTabStop, 319, 187, 50, 14},
    {2, ControlKind::PushButton, u"Cancel", StyleTabStop, 373, 187, 50, 14},
};
// The combo box has StyleDropDown, so a number can be typed as well as picked, while the sample
// beside it is read-only. Its height of 30 runs from 7 to 37, past the list's top at 24, as it
// includes the opened list.
const ControlTemplate kControls117[] = {
    {1019, ControlKind::ListView, nullptr, StyleBorder | StyleTabStop, 7, 24, 572, 171},
    {-1, ControlKind::Static, u"Analysis No.:", StyleNone, 7, 9, 54, 8},
    {1026, ControlKind::ComboBox, nullptr, StyleDropDown | StyleVScroll | StyleTabStop, 64, 7, 48, 30},
    {-1, ControlKind::Static, u"Sample:", StyleNone, 129, 9, 40, 8},
    {1014, ControlKind::Edit, nullptr, StyleReadOnly | StyleBorder | StyleAutoHScroll | StyleTabStop, 171, 7, 196, 14},
};
// Only 1028 carries StyleGroup, so the three units form one group in which one choice clears the
// others. A further unit belongs after 1030 without that style, or it would start a group of its
// own.
const ControlTemplate kControls118[] = {
    {1019, ControlKind::ListView, nullptr, StyleBorder | StyleTabStop, 7, 25, 572, 170},
    {1028, ControlKind::RadioButton, u"Mass%", StyleGroup | StyleTabStop, 7, 7, 39, 10},
    {1029, ControlKind::RadioButton, u"Vol%", StyleNone, 55, 7, 33, 10},
    {1030, ControlKind::RadioButton, u"Mol%", StyleNone, 99, 7, 41, 10},
};
// One read-only edit takes the whole page, 572 by 188 inside margins of 7. It needs StyleMultiLine
// to show more than one line and StyleVScroll to reach text below its lower edge.
const ControlTemplate kControls120[] = {
    {1014, ControlKind::Edit, nullptr, StyleMultiLine | StyleReadOnly | StyleBorder | StyleVScroll | StyleTabStop, 7, 7, 572, 188},
};
// Without StyleDropDown the combo box offers its entries only, with no typing. Static 1041 has no
// text in the template; its 20 units of height leave room for two lines, and it ends at 258 + 321
// = 579, flush with the list below.
const ControlTemplate kControls121[] = {
    {-1, ControlKind::Static, u"Limits:", StyleNone, 7, 9, 40, 8},
    {1040, ControlKind::ComboBox, nullptr, StyleVScroll | StyleTabStop, 50, 7, 200, 100},
    {1041, ControlKind::Static, nullptr, StyleNone, 258, 4, 321, 20},
    {1019, ControlKind::ListView, nullptr, StyleBorder | StyleTabStop, 7, 26, 572, 169},
};
// The buttons are 65 wide and stand 68 apart, in two runs from 7 and from 353, with the device
// number between them; the last ends at 693 + 65 = 758, the right edge of the list and the tabs. A
// label with a line break needs StyleMultiLine to show both lines. Id 1019 is a button here but a
// list view on the pages, so a control must be looked up within its own dialog.
const ControlTemplate kControls417[] = {
    {1015, ControlKind::PushButton, u"Add", StyleTabStop, 7, 8, 65, 20},
    {1017, ControlKind::PushButton, u"Remove", StyleTabStop, 75, 8, 65, 20},
    {1018, ControlKind::PushButton, u"Remove all", StyleTabStop, 143, 8, 65, 20},
    {1019, ControlKind::PushButton, u"Open in Tarvel", StyleMultiLine | StyleTabStop, 211, 8, 65, 20},
    {1013, ControlKind::Static, u"Device number:", StyleCentre, 281, 3, 67, 9},
    {1014, ControlKind::Edit, u"", StyleCentre | StyleBorder | StyleAutoHScroll | StyleTabStop, 296, 14, 37, 14},
    {1011, ControlKind::PushButton, u"Components", StyleTabStop, 353, 8, 65, 20},
    {1012, ControlKind::PushButton, u"Analysis settings", StyleMultiLine | StyleTabStop, 421, 8, 65, 20},
    {1020, ControlKind::PushButton, u"Report\nsettings", StyleMultiLine | StyleTabStop, 489, 8, 65, 20},
    {1029, ControlKind::PushButton, u"Save\nreport", StyleMultiLine | StyleTabStop, 557, 8, 65, 20},
    {1030, ControlKind::PushButton, u"Open\nreport", StyleMultiLine | StyleTabStop, 625, 8, 65, 20},
    {1031, ControlKind::PushButton, u"About", StyleMultiLine | StyleTabStop, 693, 8, 65, 20},
    {1016, ControlKind::ListView, nullptr, StyleShowSelAlways | StyleNoSortHeader | StyleBorder | StyleMultiSelect | StyleTabStop, 7, 34, 751, 104},
    {1009, ControlKind::TabControl, nullptr, StyleTabStop, 7, 144, 751, 238},
};
// The twelve check boxes have consecutive ids, and each sits 14 units below the one before: y = 18
// + 14 * (id - 1030), so 1041 is at 18 + 154 = 172. They carry no StyleGroup, as each is switched
// on its own. One more row would need the buttons and the dialog's height moved down.
const ControlTemplate kControls1020[] = {
    {-1, ControlKind::Static, u"Report contents:", StyleNone, 66, 7, 70, 8},
    {1030, ControlKind::CheckBox, u"List of files", StyleTabStop, 8, 18, 67, 10},
    {1031, ControlKind::CheckBox, u"Table of mass %", StyleTabStop, 8, 32, 87, 10},
    {1032, ControlKind::CheckBox, u"Table of volume %", StyleTabStop, 8, 46, 89, 10},
    {1033, ControlKind::CheckBox, u"Table of mole %", StyleTabStop, 8, 60, 85, 10},
    {1034, ControlKind::CheckBox, u"Table of components", StyleTabStop, 8, 74, 90, 10},
    {1035, ControlKind::CheckBox, u"Octane numbers", StyleTabStop, 8, 88, 76, 10},
    {1036, ControlKind::CheckBox, u"Additional calculations", StyleTabStop, 8, 102, 105, 10},
    {1037, ControlKind::CheckBox, u"System messages", StyleTabStop, 8, 116, 93, 10},
    {1038, ControlKind::CheckBox, u"Compliance with limits", StyleTabStop, 8, 130, 93, 10},
    {1039, ControlKind::CheckBox, u"Conclusion", StyleTabStop, 8, 144, 70, 10},
    {1040, ControlKind::CheckBox, u"Chromatograms", StyleTabStop, 8, 158, 76, 10},
    {1041, ControlKind::CheckBox, u"Full precision", StyleTabStop, 8, 172, 80, 10},
    {1, ControlKind::DefPushButton, u"OK", StyleTabStop, 95, 195, 50, 14},
    {2, ControlKind::PushButton, u"Cancel", StyleTabStop, 147, 195, 50, 14},
};

// FindDialog scans these rows from the top and returns the first match, so ids must be unique,
// while the order is free. std::size takes each control count from its array, so adding a control
// needs no edit here. The pages with DialogChild have no caption, and 117, 118, 120 and 121 share
// the size 586 by 202.
const DialogTemplate kDialogTable[] = {
    {103, u"ABOUTBOX_LBL", DialogCaption | DialogSysMenu | DialogModalFrame, 241, 170, u"MS Shell Dlg", 8, kControls103, std::size(kControls103)},
    {110, nullptr, DialogChild, 309, 176, u"MS Shell Dlg", 8, kControls110, std::size(kControls110)},
    {112, u"Components", DialogCaption | DialogSysMenu | DialogResizable, 407, 275, u"MS Shell Dlg", 8, kControls112, std::size(kControls112)},
    {115, u"Analysis settings", DialogCaption | DialogSysMenu | DialogModalFrame, 430, 208, u"MS Shell Dlg", 8, kControls115, std::size(kControls115)},
    {117, nullptr, DialogChild, 586, 202, u"MS Shell Dlg", 8, kControls117, std::size(kControls117)},
    {118, nullptr, DialogChild, 586, 202, u"MS Shell Dlg", 8, kControls118, std::size(kControls118)},
    {120, nullptr, DialogChild | DialogClipChildren, 586, 202, u"MS Shell Dlg", 8, kControls120, std::size(kControls120)},
    {121, nullptr, DialogChild, 586, 202, u"MS Shell Dlg", 8, kControls121, std::size(kControls121)},
    {417, u"Calculation 417: Detailed hydrocarbon analysis of gasolines", DialogCaption | DialogSysMenu | DialogResizable, 765, 389, u"MS Shell Dlg", 8, kControls417, std::size(kControls417)},
    {1020, u"Report settings", DialogCaption | DialogSysMenu | DialogModalFrame, 203, 216, u"MS Shell Dlg", 8, kControls1020, std::size(kControls1020)},
};

}  // namespace

// The table itself is local to this file; this pointer is how EnglishTables() reaches it. A const
// at namespace scope would be local too, but the extern declaration in LanguageTables.h makes it
// visible to the linker, so that include must stay.
const DialogTemplate* const kDialogs = kDialogTable;
// Counted from the array, since the size cannot be recovered from the pointer; it bounds the scan
// in FindDialog.
const std::size_t kDialogCount = std::size(kDialogTable);

}  // namespace res::en
