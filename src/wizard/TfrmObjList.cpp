// The name picker.
#include "wizard/TfrmObjList.h"

#include "wizard/ListHelpers.h"
#include "wizard/WizardControls.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace wizard {

TfrmObjList::TfrmObjList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmObjList"));
    setWindowTitle(QStringLiteral("Select"));
    m_available = sortedList(QStringLiteral("lbObjList"), this);
    m_selected = sortedList(QStringLiteral("lbSelected"), this);
    m_add = new QPushButton(QStringLiteral(">>"), this);
    m_add->setObjectName(QStringLiteral("bAdd"));
    m_remove = new QPushButton(QStringLiteral("<<"), this);
    m_remove->setObjectName(QStringLiteral("bRemove"));
    for (QPushButton *b : {m_add, m_remove}) {
        b->setAutoDefault(false);
        b->setFixedWidth(40);
    }
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("bOK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Object Names List"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected Object Names List"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(m_add);
    moves->addWidget(m_remove);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_selected, 1, 2);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setFixedSize(512, 325);

    connect(m_add, &QPushButton::clicked, this, &TfrmObjList::bAddClick);
    connect(m_remove, &QPushButton::clicked, this, &TfrmObjList::bRemoveClick);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_available->clearSelection();
        item->setSelected(true);
        bAddClick();
    });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_selected->clearSelection();
        item->setSelected(true);
        bRemoveClick();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_available->installEventFilter(this);
}

void TfrmObjList::setNames(const QStringList &available, const QStringList &chosen)
{
    m_available->clear();
    m_selected->clear();
    const QSet<QString> taken(chosen.begin(), chosen.end());
    QStringList left;
    left.reserve(available.size());
    for (const QString &name : available)
        if (!taken.contains(name))
            left << name;
    addSorted(m_selected, chosen);
    addSorted(m_available, std::move(left));
    fitUniformEntries(m_selected);
    fitUniformEntries(m_available);
}

QStringList TfrmObjList::availableNames() const
{
    return itemsOf(m_available);
}

QStringList TfrmObjList::chosenNames() const
{
    return itemsOf(m_selected);
}

void TfrmObjList::bAddClick()
{
    moveHighlighted(m_available, m_selected);
}

void TfrmObjList::bRemoveClick()
{
    moveHighlighted(m_selected, m_available);
}

void TfrmObjList::moveHighlighted(QListWidget *from, QListWidget *to)
{
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->item(i)->isSelected())
            to->addItem(from->takeItem(i));
    fitUniformEntries(from);
    fitUniformEntries(to);
}

void TfrmObjList::lbObjListKeyPress(QChar key)
{
    const QChar wanted = key.toUpper();
    for (int i = 0; i < m_available->count(); ++i) {
        const QString name = m_available->item(i)->text();
        if (!name.isEmpty() && name.at(0).toUpper() == wanted) {
            m_available->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

bool TfrmObjList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_available && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && key->modifiers() == Qt::NoModifier) {
            lbObjListKeyPress(text.at(0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wizard
