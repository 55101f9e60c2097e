// The host's dialog "Интегрировать заново": the analyses and the method for them.
#include "host/ReintegrateDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/HostText.h"
#include "host/IntegrationMethodChoice.h"

// Shows the analyses as text and embeds the method chooser, whose methodChanged signal drives the
// run button. The dialog integrates nothing itself: accepting it only closes it, and the choice
// stays readable through Method() as long as the dialog lives. The analyses are display text here
// and are not kept in a member.
ReintegrateDialog::ReintegrateDialog(const QStringList& analyses, const QString& database, QWidget* parent)
    : QDialog(parent), m_method(new IntegrationMethodChoice(database, this)) {
  setWindowTitle(HostText("Интегрировать заново", "Integrate again"));
  auto* what = new QLabel(analyses.join(QLatin1Char('\n')), this);
  what->setWordWrap(true);
  auto* note = new QLabel(HostText("Пики анализа будут найдены заново в сигнале его файла хроматограммы (файл не "
                                   "меняется) и заменят прежние; названия перейдут к пикам с той же вершиной.",
                                   "The analysis's peaks are found again in the signal of its chromatogram file (the "
                                   "file is not changed) and replace the old ones; names go to the peaks at the same "
                                   "apex."),
                          this);
  note->setWordWrap(true);
  auto* methodBox = new QGroupBox(HostText("Метод интегрирования", "Integration method"), this);
  auto* methodLayout = new QVBoxLayout(methodBox);
  methodLayout->addWidget(m_method);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Kept in a member because the methodChanged handler below uses it; it must be set before that
  // handler can run.
  m_run = buttons->button(QDialogButtonBox::Ok);
  m_run->setText(HostText("Интегрировать", "Integrate"));
  buttons->button(QDialogButtonBox::Cancel)->setText(HostText("Отмена", "Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A method file that cannot be used leaves Method() without a value, which disables the button;
  // choosing a usable one enables it again.
  connect(m_method, &IntegrationMethodChoice::methodChanged, this,
          [this] { m_run->setEnabled(m_method->Method().has_value()); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(what);
  layout->addWidget(note);
  layout->addWidget(methodBox);
  // The stretch takes the spare height, keeping the buttons at the bottom edge.
  layout->addStretch(1);
  layout->addWidget(buttons);
  resize(560, 300);
}
