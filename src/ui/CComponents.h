#pragma once
// The component editor (template 112, "Компоненты"): the current base in a grid, edited in
// place. Changes wait as pending changes while the dialog is open and reach the library only
// through ApplyPendingChanges after OK.
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <vector>

#include "components/Component.h"
#include "platform/ui/TemplateDialog.h"
#include "ui/CGridCtrl.h"

class CComponentLibrary;

struct PendingChange {
  enum State : std::int32_t { kNone = 0, kModified = 1, kAdded = 2, kDeleted = 3 };
  Component component;
  std::int32_t state = kNone;
};

class CComponents : public platform::TemplateDialog, public GridNotifyReceiver {
 public:
  explicit CComponents(CComponentLibrary& library);

  static constexpr int kTemplate = 112;
  static constexpr int kIdGrid = 1020;
  static constexpr int kIdAdd = 1021;
  static constexpr int kIdDelete = 1022;
  static constexpr int kColumnCount = 13;

  static inline const QColor kModifiedColor{149, 252, 175};
  static inline const QColor kAddedColor{252, 252, 179};
  static inline const QColor kDeletedColor{252, 8, 8};

  // "Добавить компонент" and "Удалить компонент(ы)".
  void OnAddComponent();
  void OnDeleteComponents();
  // Applies m_pending to the library in order, then numbers the records 1 to n.
  void ApplyPendingChanges();

  std::vector<PendingChange> m_pending;
  std::int32_t m_nextId = 1;
  QSize m_minSize;
  QSize m_maxSize;
  QPointer<CGridCtrl> m_grid;

 protected:
  void OnInitDialog() override;
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* parent) override;
  std::intptr_t OnGridNotify(const GridNotify& notify) override;

 private:
  void OnCellChanged(int row, int column);
  // The last pending change with `id`, or null.
  PendingChange* FindPending(std::int32_t id);
  int FindRow(std::int32_t id) const;
  void ColourRow(int row, const QColor& background);

  CComponentLibrary& m_library;
};
