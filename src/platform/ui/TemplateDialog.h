#pragma once
// A dialog object made from a dialog template of the current resource module. The object and
// its window are separate, as with the Windows dialog classes: the object may live longer
// than its window (a tab page lives as long as the module, its window as long as the main
// window), so its state lives in the object and the window is owned by its Qt parent. A
// window still alive when its object goes is destroyed with it.
//
// Push buttons 1 (OK) and 2 (Cancel), Enter on the default button, Escape and the close box
// reach OnOK / OnCancel; other controls are wired by the derived class in OnInitDialog.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/DialogUnits.h"
#include "res/ResourceTables.h"

class QTreeWidget;

namespace platform {

class DataExchange;
class TemplateDialog;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The window of a TemplateDialog.
class DialogWindow : public QDialog {
  Q_OBJECT
 public:
  DialogWindow(TemplateDialog* owner, QWidget* parent);
  ~DialogWindow() override;

  void accept() override;
  void reject() override;

  // Ends the dialog with `result` without asking the object again.
  void Finish(int result) { QDialog::done(result); }
  void Forget() { m_owner = nullptr; }

  std::map<int, QWidget*> m_controls;  // by control id; children of this window
  DialogUnits m_units;

  // Controls that keep their distance to the right and bottom edges when the window resizes.
  struct Stretched {
    QPointer<QWidget> control;
    int rightMargin;
    int bottomMargin;
  };
  std::vector<Stretched> m_stretched;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TemplateDialog* m_owner;
};

class TemplateDialog {
 public:
  explicit TemplateDialog(int templateId);
  virtual ~TemplateDialog();
  TemplateDialog(const TemplateDialog&) = delete;
  TemplateDialog& operator=(const TemplateDialog&) = delete;

  // Creates the window as a modeless dialog owned by `parent`, or, for a child template, as
  // a child of `parent`; then runs OnInitDialog. False when the template does not exist.
  bool Create(QWidget* parent);
  // Creates the window, runs it modally through the UI seams and destroys it again; the
  // answer is the code EndDialog gave (kIdOk, kIdCancel, …), or -1 without a template.
  int DoModal(QWidget* parent = nullptr);
  void EndDialog(int result);
  // Destroys the window now (if there is one). A derived class whose window's handlers call
  // into it does this first thing in its destructor.
  void DestroyWindow();

  // Transfers between the members and the controls through DoDataExchange; false when an
  // entry was refused (its prompt has been shown).
  bool UpdateData(bool saveAndValidate = true);

  int TemplateId() const { return m_templateId; }
  const res::DialogTemplate* Template() const;
  QDialog* Window() const { return m_wnd.data(); }
  bool HasWindow() const { return !m_wnd.isNull(); }
  QWidget* GetDlgItem(int id) const;
  template <class T>
  T* Item(int id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }
  QString GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const QString& text);
  // Runs `handler` on every click of push button, check box or radio button `id`, for as
  // long as the window lives.
  void OnClicked(int id, std::function<void()> handler);
  const DialogUnits& Units() const;
  // Control `id` grows and shrinks with the window, keeping its margins to the right and
  // bottom edges as they are now.
  void StretchWithWindow(int id);

 protected:
  // Default: transfers the members into the controls.
  virtual void OnInitDialog();
  virtual void DoDataExchange(DataExchange& dx);
  // Default: takes the controls into the members and ends with kIdOk when they are valid.
  virtual void OnOK();
  // Default: ends with kIdCancel.
  virtual void OnCancel();
  // Makes the control of a template entry; null leaves it to the standard kinds. A derived
  // class returns its own widget classes here (the grid for a list view, for instance).
  virtual QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent);

 private:
  friend class DialogWindow;
  bool CreateWindow(QWidget* parent);

  int m_templateId;
  QPointer<DialogWindow> m_wnd;
};

// Text of a control as a dialog sees it (line and multi-line edits, labels, buttons, combo
// boxes); multi-line edits use "\r\n" between lines, as the module's texts do.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

// Turns a tree widget into a list view in report mode: one level of rows, a header of
// columns that does not stretch the last one, whole rows selected, no editing of its own.
// `style` carries the list view bits of res::ControlStyle.
void ConfigureReportView(QTreeWidget* view, std::uint32_t style);

// A multi-line button breaks its text at blanks where a line would not fit into `width`
// pixels, as the system does for such buttons; explicit line breaks stay. A button leaves
// kButtonTextPadding pixels of its width around the text.
QString WrapButtonText(const QString& text, const QFont& font, int width);
inline constexpr int kButtonTextPadding = 8;

inline QString FromU16(const std::u16string& text) { return QString::fromStdU16String(text); }
inline std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

}  // namespace platform
