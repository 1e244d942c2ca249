#pragma once
// A test's own client of the sample back end, or of any server on loopback:
// it waits for its answer as long as a loaded machine may take, where the
// library gives up after 5 s and the test would read an answer that never came.
#include "support/event_wait.h"
#include "support/sample_backend_process.h"

#include <httplib.h>

inline httplib::Client loopbackClient(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(kWaitLimit);
    client.set_read_timeout(kWaitLimit);
    client.set_write_timeout(kWaitLimit);
    return client;
}

inline httplib::Client sampleClient(const SampleBackendProcess& backend)
{
    return loopbackClient(backend.port());
}

// Whether the request to `path` was answered; the test fails, saying why, when not.
inline bool answered(const httplib::Result& answer, const std::string& path)
{
    if (answer) return true;
    ADD_FAILURE() << "no answer to " << path << ": " << httplib::to_string(answer.error());
    return false;
}
