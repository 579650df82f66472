// The rows of an executed query, fetched one at a time from the client library. Numbers come as
// qint64 (NUMBER with precision up to 18 and scale 0) or double, CLOB as text, BLOB as bytes, every
// other type as the text the server converts it to. The cursor shares its connection's handles, so
// destroying it after the connection closed is safe; fetching then reports the end.
#pragma once

#include "db/Backend.h"
#include "db/oci/OciHandles.h"
#include "db/oci/OciLob.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace oci {

class OciCursor : public db::Cursor {
public:
    // Takes a prepared and executed statement (its binds' buffers in bindBuffers) and defines its
    // columns. The caller holds the handles' mutex.
    OciCursor(std::shared_ptr<OciHandles> handles, Handle stmt, std::vector<QByteArray> bindBuffers, bool isQuery);
    ~OciCursor() override;

    QStringList columns() const override { return m_names; }
    bool fetch(std::vector<QVariant> &row) override;

private:
    struct Column {
        ub2 type = 0; // the SQLT_ type defined
        QByteArray text;
        qint64 integer = 0;
        double number = 0;
        std::unique_ptr<OciLob> lob;
        sb2 indicator = 0;
        ub2 length = 0;
    };

    void defineColumns();

    std::shared_ptr<OciHandles> m_handles;
    Handle m_stmt = nullptr;
    std::vector<QByteArray> m_bindBuffers;
    QStringList m_names;
    std::vector<Column> m_columns;
    bool m_done = false;
};

} // namespace oci
