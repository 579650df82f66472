// Texts of the failures the client library backend reports itself: loading the library and
// resolving its entry points, and statuses that carry no server text.
#pragma once

namespace oci::errors {

// %1 library name, %2 bitness, %3 one line per file tried with the system's reason, %4 platform.
inline constexpr const char *libraryMissing =
    "The Oracle client library %1 could not be loaded. This program is %2-bit and needs a %2-bit "
    "Oracle client.\nFiles tried:\n%3\nTo connect to Oracle databases, install Oracle Instant Client "
    "(the Basic or Basic Light package) for %4, then add its folder to %5, or name the folder or the "
    "library file in the environment variable TESSARO_OCI_LIB.";
// %1 symbol, %2 library file.
inline constexpr const char *symbolMissing =
    "The Oracle client library %2 has no entry point %1: it is too old or not an Oracle client "
    "library. Install Oracle Instant Client 11.2 or later.";
inline constexpr const char *invalidHandle =
    "The Oracle client library reported an invalid handle (OCI_INVALID_HANDLE)";
// %1 status number.
inline constexpr const char *unexpectedStatus = "The Oracle client library returned the unexpected status %1";
// %1 the status; the error handle gave no text.
inline constexpr const char *noErrorText = "The Oracle client library reported an error without text (status %1)";

} // namespace oci::errors

namespace oci::errors {

// %1 the name as asked for, upper-case.
inline constexpr const char *objectMissing = "ORA-04043: object %1 does not exist";

} // namespace oci::errors
