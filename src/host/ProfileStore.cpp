// The host's profile: the modules' integers under their key paths, kept in an INI file.
#include "host/ProfileStore.h"

#include <QByteArray>

namespace {

const QString kGroup = QStringLiteral("Profile/");

bool KeptAsIs(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

int HexValue(QChar c) {
  ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

ProfileStore::ProfileStore(const QString& file) : m_settings(file, QSettings::IniFormat) {}

QString ProfileStore::EncodeKey(std::u16string_view keyPath) {
  QByteArray utf8 = QString::fromUtf16(keyPath.data(), static_cast<qsizetype>(keyPath.size())).toUtf8();
  QString out;
  out.reserve(utf8.size() * 2);
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : utf8) {
    if (KeptAsIs(c)) {
      out += QLatin1Char(c);
    } else {
      auto b = static_cast<unsigned char>(c);
      out += QLatin1Char('.');
      out += QLatin1Char(kHex[b >> 4]);
      out += QLatin1Char(kHex[b & 15]);
    }
  }
  return out;
}

QString ProfileStore::DecodeKey(const QString& key) {
  QByteArray utf8;
  utf8.reserve(key.size());
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (key[i] == QLatin1Char('.') && i + 2 < key.size() && HexValue(key[i + 1]) >= 0 && HexValue(key[i + 2]) >= 0) {
      utf8 += static_cast<char>(HexValue(key[i + 1]) * 16 + HexValue(key[i + 2]));
      i += 2;
    } else {
      utf8 += key[i].toLatin1();
    }
  }
  return QString::fromUtf8(utf8);
}

bool ProfileStore::Flush() {
  m_settings.sync();
  return m_settings.status() == QSettings::NoError;
}

bool ProfileStore::GetInt(std::u16string_view keyPath, std::int32_t& value) {
  QVariant stored = m_settings.value(kGroup + EncodeKey(keyPath));
  if (!stored.isValid()) return false;
  bool ok = false;
  qlonglong number = stored.toString().trimmed().toLongLong(&ok);
  if (!ok || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

bool ProfileStore::SetInt(std::u16string_view keyPath, std::int32_t value) {
  m_settings.setValue(kGroup + EncodeKey(keyPath), QString::number(value));
  // Writing the file takes milliseconds, and a module saves dozens of values at once when it
  // is released: the first write proves the file can be written, later ones reach it with the
  // next flush (Qt's own, Flush, or the store's end).
  if (!m_written) {
    m_written = true;
    return Flush();
  }
  return m_settings.status() == QSettings::NoError;
}

void ProfileStore::DelKey(std::u16string_view sectionPath) {
  QString section = QString::fromUtf16(sectionPath.data(), static_cast<qsizetype>(sectionPath.size()));
  m_settings.beginGroup(QStringLiteral("Profile"));
  const QStringList keys = m_settings.childKeys();
  for (const QString& key : keys) {
    QString path = DecodeKey(key);
    if (path.size() > section.size() && path.startsWith(section) &&
        (path[section.size()] == QLatin1Char('/') || path[section.size()] == QLatin1Char('\\')))
      m_settings.remove(key);
  }
  m_settings.endGroup();
}
