/*
 * Switches a register window between browsing and editing, and supplies the input helpers its
 * forms use. SetFormMode walks every child widget once and sets its enabled state and base colour
 * from its kind, its tag property and its objectName. FocusNavigation and DigitsOnlyFilter filter
 * key presses. StripedRowDelegate paints grid rows in alternating colours, and ShowTranslatedError
 * shows messages and can end the program.
 */
#include "app/RegisterForms.h"

#include "app/Messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace sicom {
namespace {

int Tag(const QWidget *widget)
{
    return widget->property("tag").toInt();
}

bool TakesPart(const QWidget *widget)
{
    const QVariant mode = widget->property("formMode");
    // A widget with no formMode property takes part; one that has it takes part only while it is
    // true.
    return !mode.isValid() || mode.toBool();
}

void Paint(QWidget *widget, const QColor &base)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, base);
    widget->setPalette(palette);
}

// Whether a widget belongs to a combo box or a date editor of the window.
bool PartOfAnotherControl(const QObject *widget, const QObject *window)
{
    // Only the ancestors below the window are checked, not the widget's own type, so the combo box
    // itself still takes part.
    for (const QObject *owner = widget->parent(); owner && owner != window; owner = owner->parent()) {
        if (qobject_cast<const QComboBox *>(owner) || qobject_cast<const QAbstractSpinBox *>(owner)
            || owner->inherits("QCalendarWidget"))
            return true;
    }
    return false;
}

bool IsDataEditor(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget)) // a combo's or date editor's own edit follows its owner
        return !qobject_cast<const QComboBox *>(widget->parentWidget())
            && !qobject_cast<const QAbstractSpinBox *>(widget->parentWidget());
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QDateEdit *>(widget);
}

void SetFormMode(QWidget *window, bool editing)
{
    const QColor windowColour = QApplication::palette().color(QPalette::Base);
    const QColor faceColour = QApplication::palette().color(QPalette::Button);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!TakesPart(widget) || PartOfAnotherControl(widget, window))
            continue; // the parts of a combo box or date editor follow their owner
        // Tag 2 reverses the rule for grids and push buttons. Editors, tool buttons and check
        // boxes ignore it.
        const bool inverted = Tag(widget) == 2;
        if (IsDataEditor(widget)) {
            widget->setEnabled(editing);
            Paint(widget, editing ? windowColour : kBrowsingEditorColour);
        } else if (qobject_cast<QToolButton *>(widget) || qobject_cast<QCheckBox *>(widget)) {
            widget->setEnabled(editing);
        } else if (auto *grid = qobject_cast<QAbstractItemView *>(widget)) {
            // Grids are usable while browsing, or only while editing when tagged 2. A usable grid
            // is grey unless it is tagged 55, which swaps the two colours.
            const bool usable = inverted ? editing : !editing;
            grid->setEnabled(usable);
            const bool swapped = Tag(grid) == 55;
            Paint(grid, (usable != swapped) ? kTableGrey : faceColour);
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            const QString name = button->objectName().toUpper();
            // Buttons named BtnOk or BtnCancel, in any letter case, are enabled only while
            // editing; all others only while browsing. Tag 2 then reverses either.
            const bool confirmOrCancel = name == u"BTNOK" || name == u"BTNCANCEL";
            const bool enabled = confirmOrCancel ? editing : !editing;
            button->setEnabled(inverted ? !enabled : enabled);
        }
    }
}

} // namespace

void SetFormBrowsing(QWidget *window)
{
    SetFormMode(window, false);
}

void SetFormEditing(QWidget *window)
{
    SetFormMode(window, true);
}

void FocusNavigation::installOn(QWidget *window)
{
    // The filter is parented to the window, so it goes away with it. Only editors that exist at
    // this call get it.
    auto *filter = new FocusNavigation(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (IsDataEditor(widget))
            widget->installEventFilter(filter);
    }
}

bool FocusNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Combo boxes keep Up and Down for moving through their items; for every other editor these
    // keys move the focus.
    const bool list = qobject_cast<QComboBox *>(watched) != nullptr;
    // Moves as Tab and Shift+Tab do, so the focus order is the window's own.
    const auto move = [widget](bool forward) {
        QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::sendEvent(widget, &tab);
        return true;
    };
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (!list && key == Qt::Key_Down))
        return move(true);
    if (!list && key == Qt::Key_Up)
        return move(false);
    return false;
}

bool DigitsOnlyFilter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || text.isEmpty() || key->key() == Qt::Key_Return
        || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false; // Backspace, and keys that type nothing (arrows, focus moves)
    // A key is blocked unless its text is a single digit: "7" passes, while "a" or "-" is blocked.
    // Keys that type nothing pass.
    return !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
}

StripedRowDelegate::StripedRowDelegate(QColor oddRecords, QColor evenRecords, QColor selected, QObject *parent)
    : QStyledItemDelegate(parent), m_odd(oddRecords), m_even(evenRecords), m_selected(selected)
{
}

QColor StripedRowDelegate::colourFor(int row, bool selected) const
{
    if (selected)
        return m_selected;
    // Row 0 is the first record, so the oddRecords colour goes to even row indexes: rows 0, 2 and
    // 4 use m_odd.
    return row % 2 == 0 ? m_odd : m_even;
}

void StripedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    painter->fillRect(option.rect, colourFor(index.row(), selected));
    // Clearing the selected and focus states and the background stops the style from painting its
    // own highlight over the fill above.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    plain.palette.setColor(QPalette::Text, Qt::black);
    plain.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, plain, index);
}

void ShowTranslatedError(QWidget *parent, const TranslatedError &translated)
{
    for (const UserMessage &message : translated.messages) {
        // Events already queued are handled before each modal box opens.
        QCoreApplication::processEvents();
        Messages::current().show(parent, message);
    }
    // The exit with code 1 is queued, so it takes effect only after control returns to the event
    // loop.
    if (translated.endProgram)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

} // namespace sicom
