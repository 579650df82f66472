// The Oracle Call Interface as this program uses it: scalar types, the constants it passes and the
// signature of every entry point it calls, declared here from the documented values so that no
// Oracle header or client is needed to build. Handles and descriptors are opaque (void *).
#pragma once

#include <cstddef>
#include <cstdint>

namespace oci {

// Scalar types of the interface.
using ub1 = unsigned char;
using sb1 = signed char;
using ub2 = unsigned short;
using sb2 = signed short;
using ub4 = unsigned int;
using sb4 = signed int;
using ub8 = std::uint64_t; // oraub8
using sword = int;
using boolean = int;
using OraText = unsigned char;

// Opaque handles and descriptors.
using Handle = void *;

// Return codes.
inline constexpr sword SUCCESS = 0;
inline constexpr sword SUCCESS_WITH_INFO = 1;
inline constexpr sword NEED_DATA = 99;
inline constexpr sword NO_DATA = 100;
inline constexpr sword ERROR = -1;
inline constexpr sword INVALID_HANDLE = -2;
inline constexpr sword STILL_EXECUTING = -3123;

// Modes.
inline constexpr ub4 DEFAULT = 0;
inline constexpr ub4 THREADED = 0x1;
inline constexpr ub4 SYSDBA = 0x2;

// Handle types.
inline constexpr ub4 HTYPE_ENV = 1;
inline constexpr ub4 HTYPE_ERROR = 2;
inline constexpr ub4 HTYPE_SVCCTX = 3;
inline constexpr ub4 HTYPE_STMT = 4;
inline constexpr ub4 HTYPE_DESCRIBE = 7;
inline constexpr ub4 HTYPE_SERVER = 8;
inline constexpr ub4 HTYPE_SESSION = 9;

// Descriptor types.
inline constexpr ub4 DTYPE_LOB = 50;
inline constexpr ub4 DTYPE_PARAM = 53;

// Attributes (numbers are per handle type).
inline constexpr ub4 ATTR_DATA_SIZE = 1;          // param: ub2
inline constexpr ub4 ATTR_DATA_TYPE = 2;          // param: ub2
inline constexpr ub4 ATTR_NAME = 4;               // param: OraText * + ub4 length
inline constexpr ub4 ATTR_PRECISION = 5;          // param: sb2 (implicit describe)
inline constexpr ub4 ATTR_SCALE = 6;              // param: sb1
inline constexpr ub4 ATTR_SERVER = 6;             // service context: server handle
inline constexpr ub4 ATTR_SESSION = 7;            // service context: session handle
inline constexpr ub4 ATTR_SCHEMA_NAME = 9;        // synonym param: schema of the translation
inline constexpr ub4 ATTR_PREFETCH_ROWS = 11;     // statement: ub4
inline constexpr ub4 ATTR_PARAM_COUNT = 18;       // statement: ub4
inline constexpr ub4 ATTR_USERNAME = 22;          // session: text
inline constexpr ub4 ATTR_PASSWORD = 23;          // session: text
inline constexpr ub4 ATTR_STMT_TYPE = 24;         // statement: ub2
inline constexpr ub4 ATTR_LIST_ARGUMENTS = 108;   // procedure param: list param
inline constexpr ub4 ATTR_LIST_SUBPROGRAMS = 109; // package param: list param
inline constexpr ub4 ATTR_NUM_PARAMS = 121;       // list param: ub2
inline constexpr ub4 ATTR_PTYPE = 123;            // param: ub1, one of the PTYPE_ values
inline constexpr ub4 ATTR_PARAM = 124;            // describe handle: top-level param
inline constexpr ub4 ATTR_IOMODE = 213;           // argument param: 0 in, 1 out, 2 in/out
inline constexpr ub4 ATTR_DESC_PUBLIC = 250;      // describe handle: ub1, look up public synonyms

// Credentials.
inline constexpr ub4 CRED_RDBMS = 1;

// Statement preparation, execution and fetch.
inline constexpr ub4 NTV_SYNTAX = 1;
inline constexpr ub2 FETCH_NEXT = 2;
inline constexpr ub2 STMT_SELECT = 1;

// External data types (SQLT_).
inline constexpr ub2 SQLT_CHR = 1;
inline constexpr ub2 SQLT_NUM = 2;
inline constexpr ub2 SQLT_INT = 3;
inline constexpr ub2 SQLT_FLT = 4;
inline constexpr ub2 SQLT_BFLOAT = 21;
inline constexpr ub2 SQLT_BDOUBLE = 22;
inline constexpr ub2 SQLT_IBFLOAT = 100;
inline constexpr ub2 SQLT_IBDOUBLE = 101;
inline constexpr ub2 SQLT_CLOB = 112;
inline constexpr ub2 SQLT_BLOB = 113;

// Describe: object and parameter types.
inline constexpr ub1 OTYPE_NAME = 1;
inline constexpr ub1 PTYPE_UNK = 0;
inline constexpr ub1 PTYPE_PROC = 3;
inline constexpr ub1 PTYPE_FUNC = 4;
inline constexpr ub1 PTYPE_PKG = 5;
inline constexpr ub1 PTYPE_SYN = 7;

// Character sets and forms.
inline constexpr ub2 CHARSET_AL32UTF8 = 873;
inline constexpr ub1 SQLCS_IMPLICIT = 1;

// LOBs.
inline constexpr ub1 ONE_PIECE = 0;
inline constexpr ub1 NEXT_PIECE = 2;
inline constexpr ub1 TEMP_BLOB = 1;
inline constexpr ub1 TEMP_CLOB = 2;
inline constexpr ub2 DURATION_SESSION = 10;

// Entry points, in the order of the table in OciLibrary.
extern "C" {
using EnvNlsCreateFn = sword (*)(Handle *envhpp, ub4 mode, void *ctxp, void *(*malocfp)(void *, size_t),
                                 void *(*ralocfp)(void *, void *, size_t), void (*mfreefp)(void *, void *),
                                 size_t xtramemsz, void **usrmempp, ub2 charset, ub2 ncharset);
using HandleAllocFn = sword (*)(const void *parenth, Handle *hndlpp, ub4 type, size_t xtramem_sz, void **usrmempp);
using HandleFreeFn = sword (*)(void *hndlp, ub4 type);
using DescriptorAllocFn = sword (*)(const void *parenth, Handle *descpp, ub4 type, size_t xtramem_sz, void **usrmempp);
using DescriptorFreeFn = sword (*)(void *descp, ub4 type);
using AttrSetFn = sword (*)(void *trgthndlp, ub4 trghndltyp, void *attributep, ub4 size, ub4 attrtype, Handle errhp);
using AttrGetFn = sword (*)(const void *trgthndlp, ub4 trghndltyp, void *attributep, ub4 *sizep, ub4 attrtype,
                            Handle errhp);
using ErrorGetFn = sword (*)(void *hndlp, ub4 recordno, OraText *sqlstate, sb4 *errcodep, OraText *bufp, ub4 bufsiz,
                             ub4 type);
using ServerAttachFn = sword (*)(Handle srvhp, Handle errhp, const OraText *dblink, sb4 dblink_len, ub4 mode);
using ServerDetachFn = sword (*)(Handle srvhp, Handle errhp, ub4 mode);
using SessionBeginFn = sword (*)(Handle svchp, Handle errhp, Handle usrhp, ub4 credt, ub4 mode);
using SessionEndFn = sword (*)(Handle svchp, Handle errhp, Handle usrhp, ub4 mode);
using ServerReleaseFn = sword (*)(void *hndlp, Handle errhp, OraText *bufp, ub4 bufsz, ub1 hndltype, ub4 *version);
using ServerRelease2Fn = sword (*)(void *hndlp, Handle errhp, OraText *bufp, ub4 bufsz, ub1 hndltype, ub4 *version,
                                   ub4 mode);
using StmtPrepare2Fn = sword (*)(Handle svchp, Handle *stmthp, Handle errhp, const OraText *stmttext, ub4 stmt_len,
                                 const OraText *key, ub4 keylen, ub4 language, ub4 mode);
using StmtReleaseFn = sword (*)(Handle stmthp, Handle errhp, const OraText *key, ub4 keylen, ub4 mode);
using StmtExecuteFn = sword (*)(Handle svchp, Handle stmtp, Handle errhp, ub4 iters, ub4 rowoff, const void *snap_in,
                                void *snap_out, ub4 mode);
using StmtFetch2Fn = sword (*)(Handle stmthp, Handle errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset, ub4 mode);
using ParamGetFn = sword (*)(const void *hndlp, ub4 htype, Handle errhp, Handle *parmdpp, ub4 pos);
using BindByNameFn = sword (*)(Handle stmtp, Handle *bindpp, Handle errhp, const OraText *placeholder, sb4 placeh_len,
                               void *valuep, sb4 value_sz, ub2 dty, void *indp, ub2 *alenp, ub2 *rcodep, ub4 maxarr_len,
                               ub4 *curelep, ub4 mode);
using DefineByPosFn = sword (*)(Handle stmtp, Handle *defnpp, Handle errhp, ub4 position, void *valuep, sb4 value_sz,
                                ub2 dty, void *indp, ub2 *rlenp, ub2 *rcodep, ub4 mode);
using DescribeAnyFn = sword (*)(Handle svchp, Handle errhp, void *objptr, ub4 objnm_len, ub1 objptr_typ, ub1 info_level,
                                ub1 objtyp, Handle dschp);
using ClientVersionFn = void (*)(sword *major, sword *minor, sword *update, sword *patch, sword *port_update);
using LobCreateTemporaryFn = sword (*)(Handle svchp, Handle errhp, Handle locp, ub2 csid, ub1 csfrm, ub1 lobtype,
                                       boolean cache, ub2 duration);
using LobFreeTemporaryFn = sword (*)(Handle svchp, Handle errhp, Handle locp);
using LobIsTemporaryFn = sword (*)(Handle envhp, Handle errhp, Handle locp, boolean *is_temporary);
using LobGetLength2Fn = sword (*)(Handle svchp, Handle errhp, Handle locp, ub8 *lenp);
using LobRead2Fn = sword (*)(Handle svchp, Handle errhp, Handle locp, ub8 *byte_amtp, ub8 *char_amtp, ub8 offset,
                             void *bufp, ub8 bufl, ub1 piece, void *ctxp, void *cbfp, ub2 csid, ub1 csfrm);
using LobWrite2Fn = sword (*)(Handle svchp, Handle errhp, Handle locp, ub8 *byte_amtp, ub8 *char_amtp, ub8 offset,
                              void *bufp, ub8 buflen, ub1 piece, void *ctxp, void *cbfp, ub2 csid, ub1 csfrm);
}

} // namespace oci
