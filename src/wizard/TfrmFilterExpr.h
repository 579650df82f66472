// The filter expression dialog: a SQL editor with Oracle colouring for a name expression or a
// subquery, Load (the text of a file), OK and Cancel.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace wizard {

class SqlHighlighter;

class TfrmFilterExpr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFilterExpr(QWidget *parent = nullptr);

    void setExpression(const QString &text);
    QString expression() const;

    QPlainTextEdit *mExpr() const { return m_editor; }
    QPushButton *bLoad() const { return m_load; }
    QPushButton *bOK() const { return m_ok; }
    SqlHighlighter *highlighter() const { return m_highlighter; }

    // Asks for a file and puts its text into the editor; a file that cannot be read is told.
    void bLoadClick();

private:
    QPlainTextEdit *m_editor = nullptr;
    QPushButton *m_load = nullptr;
    QPushButton *m_ok = nullptr;
    SqlHighlighter *m_highlighter = nullptr;
};

} // namespace wizard
