// The window both job wizards are built on: a stack of pages without tabs, each page with its bold
// heading and a pale-yellow note that explains it, over the button row Cancel / Back / Next / Finish.
// The window only shows what its PageFlow decides; a wizard supplies the checks, the next page and
// what happens when a page is entered.
#pragma once

#include "wizard/PageFlow.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace wizard {

class TfrmWizardBase : public QDialog {
    Q_OBJECT
public:
    // The pages of the table, in order; page 0 is shown.
    TfrmWizardBase(const PageDef *pages, int pageCount, QWidget *parent = nullptr);

    PageFlow &flow() { return m_flow; }
    const PageFlow &flow() const { return m_flow; }
    int activePage() const { return m_flow.activePage(); }
    QString resultMarker() const { return m_flow.resultMarker; }
    // The template the wizard was opened from (the job history names it); empty for a new wizard.
    const QString &templatePath() const { return m_templatePath; }
    void setTemplatePath(const QString &path) { m_templatePath = path; }

    QStackedWidget *pcPages() const { return m_stack; }
    // The page itself (object name from the table) and the part under its heading and note, where
    // the wizard puts the page's controls.
    QWidget *page(int index) const;
    QWidget *pageBody(int index) const;
    QLabel *heading(int index) const;
    QLabel *note(int index) const;
    void setNote(int index, const QString &text);

    QPushButton *bCancel() const { return m_cancel; }
    QPushButton *bBack() const { return m_back; }
    QPushButton *bNext() const { return m_next; }
    QPushButton *bFinish() const { return m_finish; }

    // Next: the active page's check; a message is shown and the page stays; otherwise the next page
    // is entered. Errors of the entry hook reach the standard error box.
    void bNextClick();
    // Back: the page the active one was entered from; no checks.
    void bBackClick();
    // Cancel (also Escape): the marker "mrCancel", then the window closes.
    void bCancelClick();
    // Finish: the wizard's own.
    virtual void bFinishClick() = 0;

protected:
    // The check Next makes on the page: a message, or empty when the page may be left.
    virtual QString checkPage(int page) = 0;
    // The page Next leads to from `page`.
    virtual int nextPageOf(int page) = 0;
    // Prepares a page each time it becomes active; may throw.
    virtual void pageEntered(int page) = 0;

    // Sets the fixed size of the window: at least the designed client area, more when the fonts need it.
    void fixSize();
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showFlowState();

    PageFlow m_flow;
    QString m_templatePath;
    QStackedWidget *m_stack = nullptr;
    QVector<QWidget *> m_bodies;
    QVector<QLabel *> m_headings;
    QVector<QLabel *> m_notes;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_finish = nullptr;
};

} // namespace wizard
