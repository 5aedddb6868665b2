#pragma once

#include "data/ErrorTranslation.h"

#include <QColor>
#include <QObject>
#include <QStyledItemDelegate>

class QWidget;

namespace sicom {

// The colours of a register window.
inline const QColor kBrowsingEditorColour{232, 232, 232};   // light grey: an editor that cannot be typed in
inline const QColor kTableGrey{239, 239, 230};

// Switch a register window between browsing and editing, control by control:
// data editors (line edits, combo boxes, date editors) are disabled on light
// grey while browsing and enabled while editing; tool buttons (the search
// buttons beside fields) and check boxes follow them; push buttons named
// BTNOK or BTNCANCEL are enabled only while editing and every other push
// button only while browsing; a grid is usable only while browsing. The
// dynamic property "tag" 2 inverts a control's role and 55 swaps a grid's
// colours; a control whose property "formMode" is false is left alone (the
// search box of a list must work while browsing).
void SetFormBrowsing(QWidget *window);
void SetFormEditing(QWidget *window);

// Keyboard of a register's editors: Enter or Down Arrow moves the focus to
// the next control, Up Arrow to the previous one; a combo box with a list
// moves on Enter only. The Enter key itself goes no further (no beep, no
// default button).
class FocusNavigation : public QObject {
public:
    explicit FocusNavigation(QObject *parent) : QObject(parent) {}
    // Installs the filter on every line edit, combo box and date editor of `window`.
    static void installOn(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Accepts only the digits 0-9 and Backspace (and the keys that move the
// focus); every other typed key is discarded.
class DigitsOnlyFilter : public QObject {
public:
    explicit DigitsOnlyFilter(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Paints a grid's rows in two alternating colours with black text, and the
// selected or focused row in a third.
class StripedRowDelegate : public QStyledItemDelegate {
public:
    StripedRowDelegate(QColor oddRecords, QColor evenRecords, QColor selected, QObject *parent);
    // The colour of a row (0 is the first record, an odd record number).
    QColor colourFor(int row, bool selected) const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_odd, m_even, m_selected;
};

// Shows what a failed save translates into, in order; a deadlock then asks
// the program to end once the current event is over.
void ShowTranslatedError(QWidget *parent, const TranslatedError &translated);

} // namespace sicom
