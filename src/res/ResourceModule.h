#pragma once
// The current resource module: the module's own tables, or the satellite's once start-up
// loaded one. Every string, dialog, version and icon lookup goes through here.
#include <string>

#include "res/ResourceTables.h"

namespace res {

const ResourceTables& Current();
// Makes `tables` the current resource module; null returns to the module's own tables.
void SetCurrent(const ResourceTables* tables);

// String `id` of the current resource module; empty when it has none.
std::u16string LoadString(int id);
const DialogTemplate* FindDialog(int id);

// String ids of the system.
enum StringId : int {
  IDS_MENU_PATH = 100,
  IDS_ABOUT_CAPTION = 105,
  IDS_ABOUT_MENU = 107,
  IDS_TAB_CONC = 108,
  IDS_TAB_COMPS_INFO = 109,
  IDS_TAB_GROUPS = 110,
  IDS_TAB_OCTANE = 111,
  IDS_TAB_MORE = 113,
  IDS_TAB_MESSAGES = 114,
  IDS_COL_ANALYSIS_NO = 201,
  IDS_COL_SAMPLE = 202,
  IDS_COL_ANALYSIS_TIME = 203,
  IDS_COL_NO = 204,
  IDS_COL_COMPONENT = 205,
  IDS_COL_MOL = 206,
  IDS_COL_VOL = 207,
  IDS_COL_MASS = 208,
  IDS_COL_DISCREPANCY = 209,
  IDS_COL_TOLERANCE = 210,
  IDS_COL_CONFORMS = 211,
  IDS_COL_RESEARCH = 212,
  IDS_COL_MOTOR = 213,
  IDS_KNOWN_TOTAL = 214,
  IDS_UNKNOWN_TOTAL = 215,
  IDS_ALL_TOTAL = 216,
  IDS_COL_GROUP = 217,
  IDS_COL_RETENTION = 219,
  IDS_COL_AREA = 220,
  IDS_GROUP_1 = 221,  // 221..226: the six group names
  IDS_TOTAL = 227,
  IDS_COL_CN_GROUPS = 228,
  IDS_NAMELESS_PEAK = 229,
  IDS_MSG_ANALYSIS = 230,
  IDS_MSG_UNIDENTIFIED = 231,
  IDS_MSG_NAMELESS = 232,
  IDS_MOLAR_MASS = 233,
  IDS_DENSITY = 234,
  IDS_VAPOUR_PRESSURE = 235,
  IDS_FMT_ERROR = 236,
  IDS_FMT_WARNING = 237,
  IDS_FMT_INFO = 238,
  IDS_ERROR_LABEL = 239,
  IDS_NO_MESSAGES = 242,
  IDS_COL_PARAMETER = 243,
  IDS_COL_VALUE = 244,
  IDS_COL_EXTRA_NAME = 245,
  IDS_COL_INDEX = 246,
  IDS_COL_RESPONSE = 247,
  IDS_COL_DENSITY = 248,
  IDS_COL_BOILING = 249,
  IDS_COL_MOLAR_MASS = 250,
  IDS_COL_RON = 251,
  IDS_COL_MON = 252,
  IDS_COL_PRESSURE = 253,
  IDS_SET_NAME_HINT = 254,
  IDS_NEW_COMPONENT = 255,
  IDS_NEED_ONE = 256,
  IDS_NEED_TWO = 257,
  IDS_YES = 259,
  IDS_NO = 260,
  IDS_TEMPLATE_FILE = 261,
  IDS_BASE_GOST = 262,
  IDS_BASE_ASTM = 263,
  // The missing-template message, the caption of error boxes and the prompt of the data
  // exchange for a field that is not a whole number.
  IDS_NO_TEMPLATE = 270,
  IDS_ERROR_CAPTION = 271,
  IDS_ENTER_INTEGER = 272,
  // The main window's messages and its progress of loading.
  IDS_BASE_READ_ERROR = 280,
  IDS_BASE_NOT_A_BASE = 281,
  IDS_BASE_WRITE_ERROR = 282,
  IDS_BASE_NOT_SAVED = 283,
  IDS_DATABASE_ERROR = 284,
  IDS_REPORT_ERROR = 285,
  IDS_LOADING_ANALYSES = 286,
  IDS_CANCEL = 287,
  // The base in use, its choice and its edits.
  IDS_BASE_SETTING_NOT_STORED = 288,
  IDS_UNSAVED_EDITS_QUESTION = 289,
  IDS_BASE_IN_USE = 290,
  IDS_BASE_IN_USE_NOT_READ = 291,
  IDS_BASE_NAME_GOST = 292,
  IDS_BASE_NAME_ASTM = 293,
  IDS_NOTHING_IDENTIFIED = 294,
  // Reports that could not be written or shown.
  IDS_REPORT_WRITE_FAILED = 295,
  IDS_VIEWER_FAILED = 296,
  IDS_REPORT_NO_TEMPORARY = 297,
  IDS_REPORT_OPTIONS_NOT_STORED = 298,
  // Identification by retention index.
  IDS_MSG_INDEX_OWN_MARKERS = 330,
  IDS_MSG_INDEX_MARKER_ANALYSIS = 331,
  IDS_MSG_NO_MARKERS = 332,
  IDS_MARK_BY_INDEX = 333,
  IDS_COL_IDENTIFIED = 334,
  IDS_BY_NAME = 335,
  IDS_BY_INDEX = 336,
  IDS_ENTER_INDEX_WINDOW = 337,
  IDS_IDENTIFICATION_NOT_STORED = 339,
  // The regulatory summary: the eleven quantities in their order, the verdicts, the page.
  IDS_REGULATED_FIRST = 400,  // 400..410
  IDS_COMPLIES = 411,
  IDS_DOES_NOT_COMPLY = 412,
  IDS_COMPLIANCE_NOTE = 413,
  IDS_COL_QUANTITY = 414,
  IDS_COL_LIMIT = 415,
  IDS_COL_VERDICT = 416,
  IDS_NO_LIMIT_SET = 417,
  IDS_TAB_COMPLIANCE = 418,
  IDS_COMPLIANCE_TITLE = 420,
  IDS_LIMITS_ERROR = 421,
  IDS_LIMIT_SET_NOT_STORED = 422,

  IDS_MSG_MARKERS_NOT_FOUND = 500,
  IDS_MSG_MARKERS_UNREADABLE = 501,
  IDS_MSG_MARKERS_NO_SERIES = 502,
  IDS_MSG_INDEX_RETUNED = 503,
  IDS_COL_INDEX_DEVIATION = 504,
  IDS_REFERENCE_PEAK = 505,
  IDS_COL_REFERENCE = 506,
  IDS_MSG_MARKERS_NO_NAMES = 507,
  IDS_MSG_MARKERS_TOO_FEW = 508,
  IDS_MSG_MARKERS_JUMP = 509,
  IDS_MSG_MARKERS_SPAN = 510,
  IDS_MSG_MARKERS_DISAGREE = 511,
  IDS_WARNING_LABEL = 512,
  IDS_ENTER_FIRST_CARBON = 513,
  IDS_MARKER_CHOICE = 514,
  IDS_MARKER_CHOICE_NONE = 515,
  IDS_MARKER_CHOICE_MISSING = 516,
  IDS_NO_MARKER_ANALYSIS = 517,
  IDS_NOTHING_NAMED = 518,
  IDS_NO_VERDICT_REASON = 519,
  IDS_NO_VERDICT = 520,
  IDS_ENTER_MIN_IDENTIFIED = 521,
  IDS_MIN_IDENTIFIED_NOT_STORED = 522,
  // The protocol: the template of the module's language (the default template is 261), the
  // group names as shown (the base files keep their own), why a chromatogram is not drawn, PDF.
  IDS_TEMPLATE_FILE_LANGUAGE = 600,
  IDS_GROUP_SHOWN_1 = 601,  // 601..606
  IDS_TRACE_NOT_OPENED = 610,
  IDS_TRACE_DAMAGED = 611,
  IDS_TRACE_NO_SIGNAL = 612,
  IDS_PDF_NO_ENGINE = 620,
};

}  // namespace res
