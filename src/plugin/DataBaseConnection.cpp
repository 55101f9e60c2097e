// The one holder of the host's database location, released when the module is unloaded.
#include "plugin/DataBaseConnection.h"

namespace {
// Destroyed when the module is unloaded.
std::unique_ptr<DataBaseConnection>& Holder() {
  static std::unique_ptr<DataBaseConnection> instance;
  return instance;
}
}  // namespace

DataBaseConnection& DataBaseConnection::Instance() {
  auto& holder = Holder();
  if (!holder) holder.reset(new DataBaseConnection());
  return *holder;
}

bool DataBaseConnection::Exists() { return Holder() != nullptr; }

void DataBaseConnection::SetLocation(const char16_t* location) {
  m_location.reset();
  if (location) m_location = std::u16string(location);
}
