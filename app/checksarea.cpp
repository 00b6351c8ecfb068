#include "checksarea.h"

#include "checklabel.h"

#include <QVBoxLayout>

ChecksArea::ChecksArea(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("checks"));
    setAccessibleName(QStringLiteral("Message checks"));
    // Tab goes from the controls to the first check: the area itself shows nothing.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setBackgroundRole(QPalette::Base);
    list_ = new QVBoxLayout(list);
    list_->setContentsMargins(4, 2, 4, 2);
    list_->addStretch();
    setWidget(list);
    setMinimumHeight(fontMetrics().lineSpacing() * 3 + 2 * frameWidth() + 4);
}

void ChecksArea::setChecks(const QStringList &texts, int activatable)
{
    // Everything but the stretch at the end. A label may be the one whose
    // click or key made the checks anew: it goes once its event is over.
    while (list_->count() > 1) {
        QLayoutItem *item = list_->takeAt(0);
        if (QWidget *label = item->widget()) {
            label->hide();
            label->setParent(nullptr);
            label->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = new CheckLabel(texts[i]);
        if (i < activatable)
            connect(label, &CheckLabel::activated, this, [this, i] { Q_EMIT activated(i); });
        list_->insertWidget(list_->count() - 1, label);  // before the stretch
    }
}

QSize ChecksArea::sizeHint() const
{
    return {QScrollArea::sizeHint().width(), fontMetrics().lineSpacing() * 4 + 2 * frameWidth() + 4};
}

#include "moc_checksarea.cpp"
