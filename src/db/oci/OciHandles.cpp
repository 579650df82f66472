// Ending a connection's session and freeing its handles.
#include "db/oci/OciHandles.h"

#include "db/DbError.h"
#include "db/oci/OciLibrary.h"

namespace oci {

OciHandles::~OciHandles()
{
    try {
        end();
    } catch (const db::DbError &) {
        // Nothing more can be done for a session the server no longer answers.
    }
    OciLibrary::handleFree(session, HTYPE_SESSION);
    OciLibrary::handleFree(svc, HTYPE_SVCCTX);
    OciLibrary::handleFree(server, HTYPE_SERVER);
    OciLibrary::handleFree(err, HTYPE_ERROR);
    OciLibrary::handleFree(env, HTYPE_ENV);
}

void OciHandles::end()
{
    const bool begun = sessionBegun;
    const bool wasAttached = attached;
    sessionBegun = false;
    attached = false;
    if (begun) {
        try {
            OciLibrary::sessionEnd(svc, err, session);
        } catch (const db::DbError &) {
            if (wasAttached)
                OciLibrary::serverDetach(server, err);
            throw;
        }
    }
    if (wasAttached)
        OciLibrary::serverDetach(server, err);
}

} // namespace oci
