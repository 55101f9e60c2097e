// The host's choice of an integration method, with what it sets or why it cannot be used.
#include "host/IntegrationMethodChoice.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "host/HostText.h"
#include "host/import/AiaError.h"
#include "platform/Format.h"

namespace {

// Offers the default method, the method files beside the database and any other file, and keeps
// either a method ready for use or the reason why there is none. Choices made by the user and by
// code both end in Take, which reads the file, updates the summary and announces the change.
// Positions in the combo carry meaning: the first item is the defaults and the last opens a file
// dialog, so new files must go between them.
constexpr int kDefaults = 0;  // the combo's first item; the last is "another file…"

QString Figure(double value) { return QString::fromStdU16String(platform::FormatG(value, 6)); }

// A forced baseline happens at one moment, so only its start is shown; the other kinds cover a
// span, such as "1.5–2 min".
QString Minutes(const IntegratorEvent& event) {
  return event.kind == IntegratorEvent::Kind::ForceBaseline
             ? HostText("%1 мин", "%1 min").arg(Figure(event.from))
             : HostText("%1–%2 мин", "%1–%2 min").arg(Figure(event.from), Figure(event.to));
}

QString EventText(const IntegratorEvent& event) {
  switch (event.kind) {
    case IntegratorEvent::Kind::Inhibit: return HostText("запрет интегрирования %1", "inhibit %1").arg(Minutes(event));
    case IntegratorEvent::Kind::ForceBaseline:
      return HostText("базовая линия через сигнал на %1", "baseline forced at %1").arg(Minutes(event));
    case IntegratorEvent::Kind::ValleyToValley:
      return HostText("от впадины к впадине %1", "valley to valley %1").arg(Minutes(event));
    case IntegratorEvent::Kind::NegativePeaks:
      return HostText("отрицательные пики %1", "negative peaks %1").arg(Minutes(event));
  }
  // Reached only by a value outside the four kinds; it gives an empty text.
  return {};
}

}  // namespace

// For "/data/lab.db" this gives "/data/methods". The folder need not exist.
QString IntegrationMethodChoice::MethodFolder(const QString& database) {
  return QFileInfo(database).absoluteDir().filePath(QStringLiteral("methods"));
}

// A parameter of zero or less is described as automatic or switched off, not as a number. With all
// four at zero and no events the text is "Min. height from the noise; no area limit; peak width
// from the signal; no skims", then "No timed events." on a second line.
QString IntegrationMethodChoice::SummaryOf(const IntegrationMethod& method) {
  const IntegratorOptions& o = method.options;
  QStringList parameters;
  parameters << (o.minHeight > 0.0 ? HostText("Мин. высота %1", "Min. height %1").arg(Figure(o.minHeight))
                                   : HostText("Мин. высота по шуму", "Min. height from the noise"));
  parameters << (o.minArea > 0.0 ? HostText("мин. площадь %1", "min. area %1").arg(Figure(o.minArea))
                                 : HostText("без предела площади", "no area limit"));
  parameters << (o.peakWidth > 0.0 ? HostText("ширина пика %1 с", "peak width %1 s").arg(Figure(o.peakWidth))
                                   : HostText("ширина пика по сигналу", "peak width from the signal"));
  parameters << (o.skimRatio > 0.0 ? HostText("срез при отношении высот от %1", "skim at a height ratio of %1 and more")
                                         .arg(Figure(o.skimRatio))
                                   : HostText("без срезов", "no skims"));
  QStringList events;
  for (const IntegratorEvent& event : o.events) events << EventText(event);
  return parameters.join(QStringLiteral("; ")) + QLatin1Char('\n') +
         (events.isEmpty() ? HostText("Событий по времени нет.", "No timed events.")
                           : HostText("События: %1.", "Events: %1.").arg(events.join(QStringLiteral("; "))));
}

IntegrationMethodChoice::IntegrationMethodChoice(const QString& database, QWidget* parent)
    : QWidget(parent), m_combo(new QComboBox(this)), m_summary(new QLabel(this)) {
  m_combo->addItem(HostText("По умолчанию (параметры по сигналу)", "Defaults (parameters from the signal)"));
  m_folder = MethodFolder(database);
  const QDir folder(m_folder);
  // A folder that does not exist gives no entries, leaving just the two fixed items. The absolute
  // path is stored as item data, and ChooseFile searches by that same form.
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name))
    m_combo->addItem(file.completeBaseName(), file.absoluteFilePath());
  m_combo->addItem(HostText("Другой файл метода…", "Another method file…"));
  m_combo->setToolTip(HostText("Методы лаборатории лежат в папке %1", "The laboratory's methods are in the folder %1")
                          .arg(QDir::toNativeSeparators(folder.path())));
  m_summary->setWordWrap(true);
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_combo);
  layout->addWidget(m_summary);
  // activated is sent only when the user picks an item, not by setCurrentIndex(), so code that
  // changes the combo must call Take itself.
  connect(m_combo, &QComboBox::activated, this, &IntegrationMethodChoice::Take);
  // Sets a method and a summary from the start. The signal sent here comes before anyone outside
  // can connect, so the owner has to read the first state directly.
  Take(kDefaults);
}

void IntegrationMethodChoice::ChooseFile(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  int index = m_combo->findData(path);
  if (index < 0) {
    // With 4 items the last is at 3; the new file goes in at 3 and the dialog item moves to 4.
    // Take(3) then reads the file and does not open the dialog again. Earlier items keep their
    // positions, so m_lastChoice stays right.
    index = m_combo->count() - 1;  // before "another file…"
    m_combo->insertItem(index, QFileInfo(file).completeBaseName(), path);
  }
  m_combo->setCurrentIndex(index);
  Take(index);
}

// For the last item it asks for a file and comes back through ChooseFile with that file's own
// position. A cancelled dialog changes only the combo: the method, the error and the summary stay,
// and no signal is sent.
void IntegrationMethodChoice::Take(int index) {
  if (index == m_combo->count() - 1) {
    const QString file = QFileDialog::getOpenFileName(this, HostText("Метод интегрирования", "Integration method"),
                                                      m_folder,
                                                      HostText("Методы интегрирования (*.json);;Все файлы (*)",
                                                               "Integration methods (*.json);;All files (*)"));
    if (file.isEmpty()) {
      m_combo->setCurrentIndex(m_lastChoice);  // nothing chosen: the choice before stands
      return;
    }
    ChooseFile(file);
    return;
  }
  // Set only past the branch above, so it never points at the dialog item. A file that fails to
  // read is remembered too, with its error still on show.
  m_lastChoice = index;
  m_error.clear();
  if (index == kDefaults) {
    m_method = IntegrationMethod();
  } else {
    try {
      m_method = ReadIntegrationMethod(m_combo->itemData(index).toString().toStdString());
    } catch (const AiaError& e) {
      // The earlier method is dropped, so a bad file cannot leave it in use under the new name.
      m_method.reset();
      m_error = OutsideText(e.Russian(), e.what());
    }
  }
  m_summary->setText(m_method ? SummaryOf(*m_method) : m_error);
  m_summary->setStyleSheet(m_method ? QString() : QStringLiteral("QLabel { color: #a40000; }"));
  // Sent after a failed read as well, so listeners must check whether there is a method.
  emit methodChanged();
}
