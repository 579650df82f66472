// Oracle SQL colouring for plain-text editors: keywords, built-in functions, string literals,
// quoted identifiers, numbers, bind variables and both kinds of comment.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace wizard {

class SqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class Kind { Plain, Keyword, Function, String, Identifier, Number, Bind, Comment };

    explicit SqlHighlighter(QTextDocument *document);

    // The kind of each character of one line, given whether the line starts inside a /* comment;
    // the highlighter colours by it. Sets `inComment` to whether the line ends inside one.
    static QVector<Kind> classify(const QString &line, bool &inComment);
    QTextCharFormat formatOf(Kind kind) const;

protected:
    void highlightBlock(const QString &text) override;
};

} // namespace wizard
