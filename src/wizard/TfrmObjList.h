// The name picker: names to choose from on the left, the chosen ones on the right, both sorted;
// ">>" and "<<" (or a double click) move the highlighted names across, typing a letter in the left
// list jumps to the first name that starts with it.
#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace wizard {

class TfrmObjList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmObjList(QWidget *parent = nullptr);

    // Fills both lists; names in the chosen list are left out of the other one.
    void setNames(const QStringList &available, const QStringList &chosen);
    QStringList availableNames() const;
    QStringList chosenNames() const; // in their (alphabetical) order

    QListWidget *lbObjList() const { return m_available; }
    QListWidget *lbSelected() const { return m_selected; }
    QPushButton *bAdd() const { return m_add; }
    QPushButton *bRemove() const { return m_remove; }
    QPushButton *bOK() const { return m_ok; }

    // Moves every highlighted name of one list to the other, from the last to the first.
    void bAddClick();
    void bRemoveClick();
    // Makes the first name starting with the letter (compared in capitals) the current one.
    void lbObjListKeyPress(QChar key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void moveHighlighted(QListWidget *from, QListWidget *to);

    QListWidget *m_available = nullptr;
    QListWidget *m_selected = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace wizard
