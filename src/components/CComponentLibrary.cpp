// The component library: the records of one base, found by name, edited and saved to its file.
#include "components/CComponentLibrary.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "res/ResourceModule.h"

namespace {

constexpr int kGroupCount = 6;

// The eight reals of a record in the order of columns 4 to 11.
std::array<double, 8> FileReals(const Component& c) {
  return {c.index,     c.responseFactor, c.density,     c.boilingPoint,
          c.molarMass, c.octaneResearch, c.octaneMotor, c.vapourPressure};
}

// Two records a base file cannot tell apart: the id is the line number and the group follows
// from the group's text, so neither is written.
bool SameInFile(const Component& a, const Component& b) {
  return a.name == b.name && a.extraName == b.extraName && a.carbonNumber == b.carbonNumber &&
         a.groupName == b.groupName && FileReals(a) == FileReals(b);
}

std::vector<std::u16string> LoadGroupNames() {
  std::vector<std::u16string> names{u""};
  for (int i = 0; i < kGroupCount; ++i) names.push_back(res::LoadString(res::IDS_GROUP_1 + i));
  return names;
}

}  // namespace

bool CComponentLibrary::LoadBase(const std::filesystem::path& path) {
  m_table.Read(path);
  // Every data row must offer its 12 cells at its own place in the table.
  const bool hasDataRows = m_table.m_rows > m_firstDataRow;
  if (!m_table.IsRectangular() || (hasDataRows && m_table.m_cols < kBaseColumns)) {
    m_filePath.clear();
    return false;
  }

  std::vector<std::u16string> groupNames = LoadGroupNames();
  std::vector<std::u16string> groupFolds;
  for (const auto& g : groupNames) groupFolds.push_back(platform::FoldCase(g));

  std::vector<Component> records;
  const std::size_t cols = m_table.m_cols;
  for (std::size_t r = m_firstDataRow; r < m_table.m_rows; ++r) {
    const std::u16string* row = &m_table.m_cells[r * cols];
    Component c;
    c.id = static_cast<std::int32_t>(r);
    c.name = row[0];
    c.extraName = row[1];
    c.carbonNumber = platform::ParseLeadingInt(row[2]);
    c.groupName = row[3];
    const std::u16string fold = platform::FoldCase(row[3]);
    for (std::size_t i = 0; i < groupFolds.size(); ++i)
      if (groupFolds[i] == fold) c.group = static_cast<std::int32_t>(i);  // the last equal one wins
    c.index = platform::ParseLeadingDouble(row[4]);
    c.responseFactor = platform::ParseLeadingDouble(row[5]);
    c.density = platform::ParseLeadingDouble(row[6]);
    c.boilingPoint = platform::ParseLeadingDouble(row[7]);
    c.molarMass = platform::ParseLeadingDouble(row[8]);
    c.octaneResearch = platform::ParseLeadingDouble(row[9]);
    c.octaneMotor = platform::ParseLeadingDouble(row[10]);
    c.vapourPressure = platform::ParseLeadingDouble(row[11]);
    records.push_back(std::move(c));
  }
  m_components = std::move(records);
  m_groupNames = std::move(groupNames);
  m_fileRecords = m_components;
  m_filePath = path;
  Changed();
  return true;
}

void CComponentLibrary::SaveBase(const std::filesystem::path& path) {
  if (!HasBaseTable())
    throw platform::FileError(path, "no component base file with 12 columns has been read, so there is no "
                                    "table to write the components into; the file was not changed");
  // A laboratory's controlled file is not rewritten, nor its date moved, for records it holds.
  if (FileHoldsRecords(path)) return;
  FillTable();
  m_table.Write(path);
  m_fileRecords = m_components;
  m_filePath = path;
}

bool CComponentLibrary::FileHoldsRecords(const std::filesystem::path& path) const {
  std::error_code error;
  if (m_filePath.empty() || !std::filesystem::equivalent(path, m_filePath, error)) return false;
  return std::equal(m_components.begin(), m_components.end(), m_fileRecords.begin(), m_fileRecords.end(),
                    SameInFile);
}

void CComponentLibrary::FillTable() {
  const std::size_t cols = m_table.m_cols;
  auto& cells = m_table.m_cells;
  // Surplus cells from after the last line go first, so new rows start empty beyond column 11.
  cells.resize(m_table.m_rows * cols);
  m_table.m_rows = m_firstDataRow + m_components.size();
  cells.resize(m_table.m_rows * cols);
  for (std::size_t k = 0; k < m_components.size(); ++k) {
    const Component& c = m_components[k];
    std::u16string* row = &cells[(m_firstDataRow + k) * cols];
    row[0] = c.name;
    row[1] = c.extraName;
    row[2] = platform::Format(u"%d", c.carbonNumber);
    row[3] = c.groupName;
    const auto reals = FileReals(c);
    for (std::size_t i = 0; i < reals.size(); ++i) row[4 + i] = platform::FormatGRoundTrip(reals[i]);
  }
}

const Component* CComponentLibrary::FindByName(std::u16string_view name) const {
  if (!IndexIsCurrent()) RebuildIndex();
  const std::u16string key = platform::FoldCase(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    const Component& c = m_components[it->second];
    if (platform::FoldCase(c.name) == key) return &c;
    // A record was renamed in place without Changed(): the index is stale, never the answer.
    RebuildIndex();
  }
  return nullptr;
}

const Component* CComponentLibrary::FindByAnyName(std::u16string_view name) const {
  if (const Component* c = FindByName(name)) return c;
  const std::u16string key = platform::FoldCase(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto it = m_extraIndex.find(key);
    if (it == m_extraIndex.end()) return nullptr;
    const Component& c = m_components[it->second];
    if (platform::FoldCase(c.extraName) == key) return &c;
    RebuildIndex();
  }
  return nullptr;
}

bool CComponentLibrary::IndexIsCurrent() const {
  return m_indexBuilt && m_indexGeneration == m_generation && m_indexSize == m_components.size() &&
         m_indexData == m_components.data();
}

void CComponentLibrary::RebuildIndex() const {
  m_index.clear();
  m_index.reserve(m_components.size());
  // emplace keeps the first position of a fold: library order decides.
  for (std::size_t i = 0; i < m_components.size(); ++i) m_index.emplace(platform::FoldCase(m_components[i].name), i);
  m_extraIndex.clear();
  for (std::size_t i = 0; i < m_components.size(); ++i)
    if (!m_components[i].extraName.empty()) m_extraIndex.emplace(platform::FoldCase(m_components[i].extraName), i);
  m_indexData = m_components.data();
  m_indexSize = m_components.size();
  m_indexGeneration = m_generation;
  m_indexBuilt = true;
}
