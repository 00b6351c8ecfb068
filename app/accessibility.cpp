#include "accessibility.h"

#include "ledmatrix.h"
#include "signpreview.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

namespace {

// The main window, with the gauge as its last child.
class AccessibleMainWindow : public QAccessibleWidget {
public:
    explicit AccessibleMainWindow(TForm1 *form)
        : QAccessibleWidget(form, QAccessible::Window)
        , form_(form)
    {
    }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(form_->memoryGauge);
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->object() == form_->memoryGauge)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    TForm1 *form_;
};

// The gauge: a label named by its text, whose parent is the main window.
class AccessibleGauge : public QAccessibleWidget {
public:
    explicit AccessibleGauge(QLabel *gauge)
        : QAccessibleWidget(gauge, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(widget()->window());
    }
};

// A combo box that has a name of its own (its label's text) is announced by
// it: on Linux Qt names every combo box by its current item instead, which
// stays the name of one without.
// Its current item is its text too (Qt 6.4 exposes neither a selected child
// nor a text), so that a screen reader reads "Font, 6x13.bdf".
class NamedComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedComboBox(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The current item as a read-only text with no selection.
    QString text(int startOffset, int endOffset) const override
    {
        return box()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(box()->currentText().size()); }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return box()->accessibleName().isEmpty() ? box()->currentText() : box()->accessibleName();
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The list of its items, as Qt's own interface has it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return QStringList{showMenuAction()} << QAccessibleWidget::actionNames(); }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// The matrix: an animation described by the text it scrolls.
class AccessibleMatrix : public QAccessibleWidget {
public:
    explicit AccessibleMatrix(LedMatrix *matrix)
        : QAccessibleWidget(matrix, QAccessible::Animation)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return static_cast<LedMatrix *>(widget())->description();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *accessibleInterface(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TForm1 *>(object))
        return new AccessibleMainWindow(form);
    auto *label = qobject_cast<QLabel *>(object);
    if (label && label->objectName() == QLatin1String("memoryGauge"))
        return new AccessibleGauge(label);
    if (auto *matrix = dynamic_cast<LedMatrix *>(object))
        return new AccessibleMatrix(matrix);
    if (auto *preview = dynamic_cast<SignPreview *>(object))
        return new QAccessibleWidget(preview, QAccessible::Window);
    // Made as soon as the box is, before it is named: the name is read when asked for.
    auto *box = qobject_cast<QComboBox *>(object);
    if (box && !box->isEditable())
        return new NamedComboBox(box);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
