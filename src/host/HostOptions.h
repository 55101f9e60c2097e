#pragma once
// How the host was started: the command line and the environment, resolved once.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "sdk/HostServiceTable.h"

struct HostOptions {
  QString database;     // the analysis database (TARVEL_SERVICE_GET_CONNECTION_URI)
  bool databaseGiven = false;  // named on the command line, not the default one
  QString pluginFolder;  // where the modules are loaded from
  QString profileFile;   // the INI file of the host's profile
  std::uint16_t language = TARVEL_LANGUAGE_RUSSIAN;
  QStringList openFiles;  // chromatogram files to show at start
  bool showHelp = false;
  QString error;  // a usage error, empty when the command line was understood
};

// Reads the arguments (without the program name) and the environment; QCoreApplication must
// exist (the defaults use its executable folder and the standard locations).
HostOptions ParseHostOptions(const QStringList& arguments);
QString HostUsage();

// 1033 for an English LC_ALL, LC_MESSAGES or LANG (the first one set), else 1049.
std::uint16_t LanguageFromEnvironment();
// "en" → 1033, "ru" → 1049, a number → itself; 0 when the text names no language.
std::uint16_t LanguageFromName(const QString& name);

// <exe dir>/../lib/tarvel/plugins as installed; the build tree's "plugins" folder when the
// program runs from there.
QString DefaultPluginFolder();
// <user data folder>/tarvel.db, e.g. ~/.local/share/Brisolt/Tarvel4/tarvel.db.
QString DefaultDatabasePath();
// <user configuration folder>/Brisolt/Tarvel4-profile.ini (XDG_CONFIG_HOME honoured).
QString DefaultProfileFile();
