// The module as the host sees it: loaded by dlopen, driven through its three exports and a
// stand-in host table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "HostDouble.h"
#include "ModuleLoader.h"
#include "platform/Text.h"
#include "sdk/HostServiceTable.h"

namespace {

// Checks the order of the module's dealings with its host. Load subscribes to the modules-loaded
// event, firing that event registers the command and requests the menu, and Unload withdraws both.
// The tests hand the module a HostDouble's table and then read the calls the double recorded. The
// language number set on the double, 1049 or 1033, selects which of these two menu paths is
// expected.
const std::string kRussianMenu = "Данные/Расчёты/Детальный углеводородный анализ бензинов";
const std::string kEnglishMenu = "Data/Calculations/Detailed hydrocarbon analysis of gasolines";

// Looks for the satellite's file name in the process's own memory map, where Linux lists loaded
// libraries by path. The answer covers the whole process, so a satellite left mapped by one test
// would also show up in the next.
bool SatelliteMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("zelvatENU.so") != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(PluginInfoRecord, DescribesTheModuleBeforeLoad) {
  ModuleLoader module;
  // No Load comes first: the record has to be readable without a host table.
  const PluginInfo* info = module.GetPluginInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size, sizeof(PluginInfo));
  EXPECT_EQ(platform::ToUtf8(info->name), "zelvat");
  EXPECT_EQ(info->reserved, nullptr);
  EXPECT_EQ(platform::ToUtf8(info->yes), "yes");
  EXPECT_NE(info->company, nullptr);
  EXPECT_NE(info->copyright, nullptr);
  EXPECT_NE(info->guid.data1, 0u);
}

TEST(Startup, RussianHostUsesOwnResourcesEvenWithASatelliteBeside) {
  ModuleLoader module;
  HostDouble host;
  host.language = 1049;
  ASSERT_EQ(module.Load(host.Table()), 0);
  EXPECT_TRUE(host.HasSubscription(TARVEL_EVENT_MODULES_LOADED));
  EXPECT_TRUE(host.CallsOf("RegisterCommand").empty());  // nothing before start-up

  host.Fire(TARVEL_EVENT_MODULES_LOADED);
  EXPECT_TRUE(host.HasCommand(ZELVAT_COMMAND_MENU));
  ASSERT_EQ(host.menuPaths.size(), 1u);
  EXPECT_EQ(host.menuPaths[0], kRussianMenu);
  EXPECT_EQ(host.menuCommands[0], ZELVAT_COMMAND_MENU);
  EXPECT_FALSE(SatelliteMapped());
  module.Unload();
}

TEST(Startup, EnglishHostLoadsTheSatelliteBesideTheModule) {
  ModuleLoader module;
  HostDouble host;
  host.language = 1033;
  module.Load(host.Table());
  host.Fire(TARVEL_EVENT_MODULES_LOADED);
  ASSERT_EQ(host.menuPaths.size(), 1u);
  EXPECT_EQ(host.menuPaths[0], kEnglishMenu);
  EXPECT_TRUE(SatelliteMapped());
  module.Unload();
}

TEST(Startup, EnglishHostWithoutSatelliteKeepsRussian) {
  TempDir dir;
  // Copying zelvat.so alone leaves zelvatENU.so out of the module's directory. As dir is declared
  // before module, it is destroyed after it.
  std::filesystem::copy_file(ModuleLoader::BuiltModuleDir() / "zelvat.so", dir / "zelvat.so");
  ModuleLoader module(dir / "zelvat.so");
  HostDouble host;
  host.language = 1033;
  module.Load(host.Table());
  host.Fire(TARVEL_EVENT_MODULES_LOADED);
  ASSERT_EQ(host.menuPaths.size(), 1u);
  EXPECT_EQ(host.menuPaths[0], kRussianMenu);
  module.Unload();
}

TEST(Startup, HostWithoutLanguageServiceIsNotAskedAndMenuIsRequestedAnyway) {
  ModuleLoader module;
  HostDouble host;
  host.language = 1033;
  // The language stays 1033, so Russian resources here can only come from the service not being
  // offered.
  host.offered.erase(TARVEL_SERVICE_GET_LANGUAGE);
  host.offered.erase(TARVEL_SERVICE_CREATE_NEW_MENU);  // the menu request is made unguarded
  module.Load(host.Table());
  host.Fire(TARVEL_EVENT_MODULES_LOADED);
  // This loop would also pass with no calls recorded; the menuAsked check below rules that out.
  for (const auto& c : host.CallsOf("CallService")) EXPECT_NE(c.name, TARVEL_SERVICE_GET_LANGUAGE);
  bool menuAsked = false;
  for (const auto& c : host.CallsOf("CallService")) menuAsked |= c.name == TARVEL_SERVICE_CREATE_NEW_MENU;
  EXPECT_TRUE(menuAsked);
  EXPECT_FALSE(SatelliteMapped());
  module.Unload();
}

TEST(Startup, UnloadWithdrawsSubscriptionThenCommand) {
  ModuleLoader module;
  HostDouble host;
  module.Load(host.Table());
  // Both handles are read before calls is cleared, to be compared with what Unload hands back.
  intptr_t subscription = host.CallsOf("Subscribe").at(0).a;
  host.Fire(TARVEL_EVENT_MODULES_LOADED);
  intptr_t command = host.CallsOf("RegisterCommand").at(0).a;
  // Clearing leaves just Unload's own calls, so a size of 2 and the fixed indexes pin both the
  // number and the order.
  host.calls.clear();
  EXPECT_EQ(module.Unload(), 0);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].what, "Unsubscribe");
  EXPECT_EQ(host.calls[0].a, subscription);
  EXPECT_EQ(host.calls[1].what, "UnregisterCommand");
  EXPECT_EQ(host.calls[1].a, command);
}

TEST(Startup, UnloadBeforeStartupWithdrawsCommandHandleZero) {
  ModuleLoader module;
  HostDouble host;
  module.Load(host.Table());
  host.calls.clear();
  module.Unload();
  // The event was never fired, so no command was registered, yet UnregisterCommand is still
  // called, with 0 as its handle.
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[1].what, "UnregisterCommand");
  EXPECT_EQ(host.calls[1].a, 0);
}
