// Texts of failures the data layer reports itself, in the server's "ORA-nnnnn: text" form where
// Oracle has a code for the situation.
#pragma once

namespace db::errors {

inline constexpr const char *notConnected = "ORA-03114: not connected to ORACLE";
inline constexpr const char *unresolvedIdentifier = "ORA-12154: TNS:could not resolve the connect identifier specified";
inline constexpr const char *notAllVariablesBound = "ORA-01008: not all variables bound";
inline constexpr const char *invalidColumnName = "ORA-00904: \"%1\": invalid identifier";
inline constexpr const char *noSuchParam = "Parameter '%1' not found";
inline constexpr const char *noCurrentRow = "No current row: the query is not open or at its end";
inline constexpr const char *columnIndex = "Column index %1 out of range";
// A text that is read as a number but is none.
inline constexpr const char *invalidNumber = "ORA-01722: invalid number";
// What Oracle answers when a text bind exceeds the 32767 bytes a PL/SQL VARCHAR2 can hold.
inline constexpr const char *bindTooLong = "ORA-01460: unimplemented or unreasonable conversion requested";
inline constexpr int maxTextBindBytes = 32767;

} // namespace db::errors
