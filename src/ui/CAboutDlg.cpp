// The about box: who made the module and its version, from the current resource module.
#include "ui/CAboutDlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "platform/ui/ModuleIcon.h"
#include "res/ResourceModule.h"
#include "ui/VersionInfo.h"

using platform::FromU16;

namespace {
constexpr int kPictureSize = 80;
}

CAboutDlg::CAboutDlg() : TemplateDialog(kTemplate) {}

void CAboutDlg::OnInitDialog() {
  TemplateDialog::OnInitDialog();
  QDialog* wnd = Window();
  wnd->setWindowIcon(platform::ModuleIcon());
  wnd->setWindowTitle(FromU16(res::LoadString(res::IDS_ABOUT_CAPTION)));

  // An icon control takes the size of its image, from its template position on.
  if (auto* picture = Item<QLabel>(kIdPicture)) {
    QPixmap image = platform::ModuleIconPixmap(kPictureSize);
    picture->setPixmap(image);
    if (!image.isNull()) picture->resize(image.size());
  }

  VersionInfo version;
  SetDlgItemText(kIdDescription, FromU16(version.Get(VersionInfo::FileDescription)));
  SetDlgItemText(kIdCompany, FromU16(version.Get(VersionInfo::CompanyName)));
  SetDlgItemText(kIdProduct, FromU16(version.Get(VersionInfo::ProductName)));
  SetDlgItemText(kIdVersion, FromU16(version.Get(VersionInfo::ProductVersion)));
  SetDlgItemText(kIdCopyright, FromU16(version.Get(VersionInfo::LegalCopyright)));

  // A copyright line wider than its place wraps into the room left above the description,
  // rather than losing its end.
  auto* copyright = Item<QLabel>(kIdCopyright);
  auto* description = Item<QLabel>(kIdDescription);
  if (copyright && description &&
      QFontMetrics(copyright->font()).horizontalAdvance(copyright->text()) > copyright->width()) {
    copyright->setWordWrap(true);
    const int room = description->y() - copyright->y();
    const int needed = copyright->heightForWidth(copyright->width());
    copyright->resize(copyright->width(), std::max(copyright->height(), std::min(room, needed)));
  }
}
