// The host's dialog "Импорт AIA": the files, whether to integrate, and the integration method.
#include "host/AiaImportDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/HostText.h"
#include "host/IntegrationMethodChoice.h"

// The method choice and the check box are created before the body runs, because the layouts and
// the connection below use them. Every widget ends up with a Qt parent within this dialog, which
// deletes it.
AiaImportDialog::AiaImportDialog(const QStringList& files, const QString& database, QWidget* parent)
    : QDialog(parent), m_database(database), m_method(new IntegrationMethodChoice(database, this)),
      m_integrate(new QCheckBox(this)) {
  setWindowTitle(HostText("Импорт AIA", "AIA import"));
  auto* list = new QListWidget(this);
  for (const QString& file : files) {
    // The row shows only the file name; the tooltip keeps the path as given, which tells apart
    // files of the same name from different folders.
    auto* item = new QListWidgetItem(QFileInfo(file).fileName(), list);
    item->setToolTip(file);
  }
  // Room for about six lines of text; a longer list scrolls instead of pushing the method choice
  // down.
  list->setMaximumHeight(list->fontMetrics().height() * 6 + 8);
  m_integrate->setText(HostText("Интегрировать сигнал и там, где в файле есть таблица пиков",
                                "Integrate the signal even where the file has a peak table"));
  auto* methodBox = new QGroupBox(HostText("Метод интегрирования", "Integration method"), this);
  auto* methodLayout = new QVBoxLayout(methodBox);
  methodLayout->addWidget(new QLabel(HostText("Для файлов без таблицы пиков (и для всех, если отмечено выше):",
                                              "For the files without a peak table (and for all when ticked above):"),
                                     methodBox));
  methodLayout->addWidget(m_method);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The button belongs to the box. The pointer is kept so that the connection below and
  // ImportButton() can reach it.
  m_import = buttons->button(QDialogButtonBox::Ok);
  m_import->setText(HostText("Импортировать", "Import"));
  buttons->button(QDialogButtonBox::Cancel)->setText(HostText("Отмена", "Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Import is enabled exactly when the choice holds a method at the time of the signal, and
  // disabled again when a change leaves it without one.
  connect(m_method, &IntegrationMethodChoice::methodChanged, this,
          [this] { m_import->setEnabled(m_method->Method().has_value()); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(HostText("Файлы: %1", "Files: %1").arg(files.size()), this));
  layout->addWidget(list);
  layout->addWidget(m_integrate);
  layout->addWidget(methodBox);
  // The stretch takes the spare height, so the buttons stay at the bottom edge when the dialog
  // grows.
  layout->addStretch(1);
  layout->addWidget(buttons);
  resize(600, 380);
}

// Reads the widgets at the moment of the call, so it reflects the last state of the dialog.
// Without a chosen method, settings.method keeps the default of ImportSettings. The database path
// is passed on as UTF-8.
ImportSettings AiaImportDialog::Settings() const {
  ImportSettings settings;
  settings.database = m_database.toStdString();
  settings.integrate = m_integrate->isChecked();
  if (m_method->Method()) settings.method = *m_method->Method();
  return settings;
}
