// The command line and the environment of the host.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/HostOptions.h"

namespace {

// Sets the locale variables for one case and puts the old values back afterwards.
class LocaleVariables {
 public:
  // A null argument removes the variable. The old values are all saved before the first one is
  // changed.
  LocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* name : kNames) m_saved.push_back(Get(name));
    Set("LC_ALL", lcAll);
    Set("LC_MESSAGES", lcMessages);
    Set("LANG", lang);
  }
  // A variable that was not set before is removed again, not left as an empty string, which
  // programs may treat differently.
  ~LocaleVariables() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
  }

 private:
  // m_saved holds the old values in this same order; the destructor pairs them by index.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Copies the text, because a later setenv may change or free what getenv points to.
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::vector<std::optional<std::string>> m_saved;
};

// The numbers are Windows language ids: 1049 Russian, 1033 US English, 1031 German. With no
// locale, or with plain C, the host is Russian; --lang wins over the environment and takes a short
// name or a number.
TEST(HostOptions, LanguageFromTheCommandLineOrTheEnvironment) {
  struct Case {
    QStringList arguments;
    const char* lcAll;
    const char* lang;
    std::uint16_t language;
  };
  const Case cases[] = {
      {{}, nullptr, nullptr, 1049},
      {{}, nullptr, "C.UTF-8", 1049},
      {{}, nullptr, "ru_RU.UTF-8", 1049},
      {{}, nullptr, "en_US.UTF-8", 1033},
      {{}, "ru_RU.UTF-8", "en_US.UTF-8", 1049},  // LC_ALL comes first
      {{"--lang", "en"}, nullptr, "ru_RU.UTF-8", 1033},
      {{"--lang", "ru"}, nullptr, "en_GB.UTF-8", 1049},
      {{"--lang", "1031"}, nullptr, nullptr, 1031},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString() + " LANG=" + (c.lang ? c.lang : "-"));
    // LC_MESSAGES is cleared in each case, so that the locale of the machine running the tests
    // cannot decide the result.
    LocaleVariables locale(c.lcAll, nullptr, c.lang);
    HostOptions options = ParseHostOptions(c.arguments);
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_EQ(options.language, c.language);
  }
}

TEST(HostOptions, FilesAndFoldersBecomeAbsoluteAndDefaultsAreFilledIn) {
  // A relative path is made absolute and an absolute one stays as given. The word without an
  // option before it is a file to open.
  HostOptions given = ParseHostOptions({"--db", "data/my.db", "--plugins", "/opt/mods", "--profile", "/tmp/p.ini", "a.stg"});
  EXPECT_TRUE(given.error.isEmpty());
  EXPECT_TRUE(given.databaseGiven);
  EXPECT_TRUE(given.database.startsWith(QLatin1Char('/')));
  EXPECT_TRUE(given.database.endsWith(QStringLiteral("data/my.db")));
  EXPECT_EQ(given.pluginFolder, QStringLiteral("/opt/mods"));
  EXPECT_EQ(given.profileFile, QStringLiteral("/tmp/p.ini"));
  ASSERT_EQ(given.openFiles.size(), 1);
  EXPECT_TRUE(given.openFiles[0].endsWith(QStringLiteral("/a.stg")));

  HostOptions defaults = ParseHostOptions({});
  // Tells a default database path from one the user named.
  EXPECT_FALSE(defaults.databaseGiven);
  EXPECT_TRUE(defaults.database.endsWith(QStringLiteral("tarvel.db")));
  EXPECT_TRUE(defaults.profileFile.endsWith(QStringLiteral("Brisolt/Tarvel4-profile.ini")));
  EXPECT_FALSE(defaults.pluginFolder.isEmpty());
}

TEST(HostOptions, UsageErrors) {
  // In turn: an option without its value, an unknown language, an unknown option, and an empty
  // folder name.
  for (const QStringList& arguments : {QStringList{"--db"}, QStringList{"--lang", "xx"}, QStringList{"--frobnicate"},
                                       QStringList{"--plugins", ""}}) {
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    EXPECT_FALSE(ParseHostOptions(arguments).error.isEmpty());
  }
  EXPECT_TRUE(ParseHostOptions({"--help"}).showHelp);
}

}  // namespace
