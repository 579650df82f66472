// Chooses the backend for a server text. Backends register once at start-up; the first that accepts
// the text wins, in registration order; the default backend takes every other text.
#pragma once

#include "db/Backend.h"

#include <functional>
#include <memory>

namespace db {

class BackendRegistry {
public:
    static void add(std::shared_ptr<Backend> backend);
    static void remove(const QString &name);
    static void setDefault(std::shared_ptr<Backend> backend);
    // The backend for the server text; when none accepts it and no default is set, a backend
    // whose connect fails with the ORA-12154 text.
    static std::shared_ptr<Backend> forServer(const QString &server);
    // Wraps every backend forServer hands out (fault injection); nullptr removes the wrapper.
    static void setWrapper(std::function<std::shared_ptr<Backend>(std::shared_ptr<Backend>)> wrapper);
};

} // namespace db
