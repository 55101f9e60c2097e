// Reads the host's command line and environment once: database, modules, language, profile.
#include "host/HostOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "sdk/HostServiceTable.h"

#ifndef TARVEL_PLUGIN_RELATIVE_DIR
// Used when the build defines no folder of its own. It is relative to the executable's folder, not
// to the working directory.
#define TARVEL_PLUGIN_RELATIVE_DIR "../lib/tarvel/plugins"
#endif

std::uint16_t LanguageFromName(const QString& name) {
  QString n = name.trimmed().toLower();
  // The separator must follow the two letters, so "en_US.UTF-8" is English, while "english" falls
  // through to the number test and gives 0.
  if (n == QLatin1String("en") || n.startsWith(QLatin1String("en_")) || n.startsWith(QLatin1String("en-"))) return TARVEL_LANGUAGE_ENGLISH_US;
  if (n == QLatin1String("ru") || n.startsWith(QLatin1String("ru_")) || n.startsWith(QLatin1String("ru-"))) return TARVEL_LANGUAGE_RUSSIAN;
  bool ok = false;
  uint id = n.toUInt(&ok);
  // The identifier must fit 16 bits: "1033" gives 1033, while "0", "70000" and text that is not a
  // number give 0, which callers take as a failure.
  return ok && id > 0 && id <= 0xFFFF ? static_cast<std::uint16_t>(id) : 0;
}

// The first variable that is set and not empty decides alone. With LC_ALL=C and LANG=en_US the
// result is Russian, because LANG is not looked at any more.
std::uint16_t LanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) continue;
    return value.startsWith(QLatin1String("en")) ? TARVEL_LANGUAGE_ENGLISH_US : TARVEL_LANGUAGE_RUSSIAN;
  }
  return TARVEL_LANGUAGE_RUSSIAN;
}

// The installed folder wins over the build tree's. When neither exists the installed path is still
// returned, so the caller gets a path that may not exist. An executable in /opt/t/bin with the
// fallback setting gives /opt/t/lib/tarvel/plugins.
QString DefaultPluginFolder() {
  QDir exe(QCoreApplication::applicationDirPath());
  QString installed = QDir::cleanPath(exe.filePath(QStringLiteral(TARVEL_PLUGIN_RELATIVE_DIR)));
  if (QFileInfo(installed).isDir()) return installed;
  QString buildTree = QDir::cleanPath(exe.filePath(QStringLiteral("../plugins")));
  if (QFileInfo(buildTree).isDir()) return buildTree;
  return installed;
}

QString DefaultDatabasePath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir(folder).filePath(QStringLiteral("Brisolt/Tarvel4/tarvel.db"));
}

QString DefaultProfileFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(folder).filePath(QStringLiteral("Brisolt/Tarvel4-profile.ini"));
}

// The three paths go into one arg() call, which replaces all the markers in a single pass. With
// chained calls, a path that itself contains "%2" would be altered by the next one.
QString HostUsage() {
  return QStringLiteral(
      "Usage: tarvel [--db FILE] [--plugins DIR] [--lang en|ru] [--profile FILE] [CHROMATOGRAM...]\n"
      "  --db FILE       the analysis database (default: %1)\n"
      "  --plugins DIR   the folder of the modules (default: %2)\n"
      "  --lang en|ru    the language of the host and its modules (default: from LANG)\n"
      "  --profile FILE  the profile the modules keep their settings in (default: %3)\n"
      "  CHROMATOGRAM    chromatogram files to show at start\n")
      .arg(DefaultDatabasePath(), DefaultPluginFolder(), DefaultProfileFile());
}

// Parsing stops at the first error, but the defaults below are filled in even then, so the caller
// must check `error` before it uses the rest.
HostOptions ParseHostOptions(const QStringList& arguments) {
  HostOptions options;
  // Set before the loop so that --lang overrides the environment.
  options.language = LanguageFromEnvironment();
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // Takes the argument after the option and moves i onto it, so the loop does not read it again
    // as a file name. On failure it sets the error and leaves i and `out` unchanged; the caller
    // then breaks out of the loop.
    auto value = [&](QString& out) {
      if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
        options.error = QStringLiteral("%1 needs a value").arg(arg);
        return false;
      }
      out = arguments[++i];
      return true;
    };
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      // Parsing goes on after this, so showHelp and an error can both be set.
      options.showHelp = true;
    } else if (arg == QLatin1String("--db")) {
      if (!value(options.database)) break;
      options.databaseGiven = true;
    } else if (arg == QLatin1String("--plugins")) {
      if (!value(options.pluginFolder)) break;
    } else if (arg == QLatin1String("--profile")) {
      if (!value(options.profileFile)) break;
    } else if (arg == QLatin1String("--lang")) {
      QString name;
      if (!value(name)) break;
      options.language = LanguageFromName(name);
      // The language stays 0 together with the error; it does not return to the environment's
      // choice.
      if (options.language == 0) {
        options.error = QStringLiteral("unknown language: %1").arg(name);
        break;
      }
    } else if (arg.startsWith(QLatin1String("-"))) {
      options.error = QStringLiteral("unknown option: %1").arg(arg);
      break;
    } else {
      // Resolved against the working directory at start, so a later change of directory does not
      // matter.
      options.openFiles.append(QFileInfo(arg).absoluteFilePath());
    }
  }
  // The default must be filled in before the path is made absolute, since the emptiness test is
  // what tells that no database was named. The module folder and the profile file stay as typed,
  // relative or not.
  if (options.database.isEmpty()) options.database = DefaultDatabasePath();
  options.database = QFileInfo(options.database).absoluteFilePath();
  if (options.pluginFolder.isEmpty()) options.pluginFolder = DefaultPluginFolder();
  if (options.profileFile.isEmpty()) options.profileFile = DefaultProfileFile();
  return options;
}
