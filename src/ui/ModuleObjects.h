#pragma once
// The objects that live as long as the module: the analysis session (the run the main window
// drives) and the tab pages of the main window, which show the session's objects (their
// windows the main window creates and may lose before them). They are made when the module is
// loaded, in tab order, and destroyed in the reverse order when it is released; the result
// pages write their column settings then.
#include "session/AnalysisSession.h"
#include "ui/CDlgCompliance.h"
#include "ui/CDlgCompsInfo.h"
#include "ui/CDlgGroupInfo.h"
#include "ui/CDlgMSG.h"
#include "ui/CDlgOutTable.h"

struct ModuleObjects {
 private:
  // The pages write settings through the shell's host table when they go: the shell must be
  // made before them so that it is destroyed after them.
  struct ShellFirst {
    ShellFirst();
  } m_shellFirst;

 public:
  AnalysisSession session;
  CDlgCompsInfo compsInfo{session.Results()};
  CDlgOutTable conc{u"Conc"};
  CDlgOutTable octane{u"Octane"};
  CDlgOutTable moreCalcs{u"MoreCalcs"};
  CDlgGroupInfo groupInfo{session.Library(), session.Groups()};
  CDlgMSG messages{session.Messages()};
  CDlgCompliance compliance;
};

ModuleObjects& TheModuleObjects();
