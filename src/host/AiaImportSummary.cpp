// What the host says after an AIA import: each file's analysis or why not, and the notes.
#include "host/AiaImportSummary.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "host/HostText.h"

namespace {

QString FileText(const ImportOutcome& outcome) { return OutsideText(outcome.file.filename().string()); }

// Notes and their Russian texts are paired by index. The Russian list may be shorter: with three
// notes and one Russian text, the second and third are passed with an empty Russian string. The
// bound check keeps the access within the list.
QString Notes(const ImportOutcome& outcome) {
  QStringList out;
  for (std::size_t i = 0; i < outcome.notes.size(); ++i)
    out << OutsideText(i < outcome.notesRussian.size() ? outcome.notesRussian[i] : std::string(), outcome.notes[i]);
  return out.join(QStringLiteral("; "));
}

// The result is appended directly after the peak count, hence the leading space in both texts; a
// file that was not integrated adds nothing. An integrated file with an empty method name is still
// marked, but without a name.
QString IntegrationText(const ImportOutcome& outcome) {
  if (!outcome.integrated) return {};
  if (outcome.method.empty()) return HostText(" (интегратор)", " (integrator)");
  return HostText(" (интегратор, метод «%1»)", " (integrator, method “%1”)").arg(OutsideText(QString::fromStdU16String(outcome.method)));
}

}  // namespace

// The map iterates in key order, so codes appear sorted and the same counts give the same text; an
// empty map gives an empty string.
QString CodeCounts(const std::map<std::string, std::size_t>& codes) {
  QStringList parts;
  for (const auto& [code, count] : codes) parts << QStringLiteral("%1 %2").arg(QString::fromStdString(code)).arg(count);
  return parts.join(QStringLiteral(" · "));
}

AiaImportSummary::AiaImportSummary(const std::vector<ImportOutcome>& outcomes, int notTried, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(static_cast<int>(outcomes.size()), 4, this)) {
  setWindowTitle(HostText("Импорт AIA", "AIA import"));
  // The count has to be complete before the heading is built, since the number of failures is
  // derived from it.
  for (const ImportOutcome& o : outcomes) m_imported += o.Imported() ? 1 : 0;
  const int failed = static_cast<int>(outcomes.size()) - m_imported;
  // The total includes files that were never tried. With 5 outcomes, 3 of them imported, and
  // notTried 2, the heading reads 3 of 7, then 2 not imported and 2 not tried.
  QString heading = HostText("Импортировано файлов: %1 из %2.", "Files imported: %1 of %2.")
                        .arg(m_imported)
                        .arg(static_cast<int>(outcomes.size()) + notTried);
  if (failed > 0) heading += QLatin1Char(' ') + HostText("Не импортировано: %1.", "Not imported: %1.").arg(failed);
  if (notTried > 0)
    heading += QLatin1Char(' ') + HostText("Импорт прерван, не обработано: %1.", "Import stopped, not tried: %1.").arg(notTried);
  auto* label = new QLabel(heading, this);
  label->setWordWrap(true);

  m_table->setHorizontalHeaderLabels({HostText("Файл", "File"), HostText("Результат", "Result"),
                                      HostText("Базовые линии", "Baselines"), HostText("Примечание", "Note")});
  // The header item exists only after setHorizontalHeaderLabels has created it, so the tooltip
  // must be set after the labels.
  m_table->horizontalHeaderItem(2)->setToolTip(
      HostText("Сколько пиков с каждым кодом базовой линии: B — на базовой линии, V — перпендикуляр во впадине; "
               "T, E — срез касательной или экспонентой",
               "How many peaks have each baseline code: B on the baseline, V a drop at a valley; T, E a tangent or "
               "exponential skim"));
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->verticalHeader()->hide();
  // Long texts stay on one line and may be cut off in the cell; the tooltips set below carry them
  // in full.
  m_table->setWordWrap(false);
  int row = 0;
  for (const ImportOutcome& o : outcomes) {
    auto* file = new QTableWidgetItem(FileText(o));
    file->setToolTip(OutsideText(o.file.string()));
    // The integration text is substituted last, so a percent marker inside a method name is not
    // taken for a placeholder by a later arg call.
    QString result = o.Imported()
                         ? HostText("анализ № %1, пиков: %2%3", "analysis %1, peaks: %2%3")
                               .arg(o.assayId)
                               .arg(static_cast<qulonglong>(o.peaks))
                               .arg(IntegrationText(o))
                         : HostText("не импортирован: %1", "not imported: %1").arg(OutsideText(o.reasonRussian, o.reason));
    auto* outcome = new QTableWidgetItem(result);
    outcome->setToolTip(result);
    // Dark red text sets failed files apart from imported ones.
    if (!o.Imported()) outcome->setForeground(QColor(0xB0, 0x20, 0x20));
    auto* note = new QTableWidgetItem(Notes(o));
    note->setToolTip(note->text());
    auto* codes = new QTableWidgetItem(CodeCounts(o.baselineCodes));
    codes->setToolTip(codes->text());
    // The table takes ownership of the items. Its row count was fixed to the number of outcomes in
    // the constructor's initializer, so row stays in range.
    m_table->setItem(row, 0, file);
    m_table->setItem(row, 1, outcome);
    m_table->setItem(row, 2, codes);
    m_table->setItem(row, 3, note);
    ++row;
  }
  // Column widths are measured from the cell contents, so this has to follow the filling loop; the
  // note column then stretches over the remaining width.
  m_table->resizeColumnsToContents();
  m_table->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(HostText("Закрыть", "Close"));
  // A Close button has the reject role, so the box emits rejected and not accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_table, 1);
  layout->addWidget(buttons);
  resize(900, 360);
}
