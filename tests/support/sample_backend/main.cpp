// zarvek-sample-backend: serves the sample shop of the fixture files on a
// loopback port, so that the cashier has a real back end to talk to when it is
// started by scripts/run.
//
//   zarvek-sample-backend --port N --fixtures DIR [--now "yyyy-MM-dd HH:mm:ss"] [--keep FILE]
//
// The sample history is dated back from the moment the program starts; --now
// names that moment instead and stops the back end's clock there (tests pin
// the station's clock the same way). --keep keeps the stations' bindings, the
// orders they receive and the live take-out shop's orders (whose numbers go on
// from there) in FILE across restarts (scripts/run's), as a real back end
// keeps them; everything else starts afresh at each start.

#include "sample_backend/sample_shop.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

httplib::Server* g_server = nullptr;

void stopOnSignal(int)
{
    if (g_server) g_server->stop();
}

std::string asciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int usage()
{
    std::cerr << "usage: zarvek-sample-backend --port N --fixtures DIR [--now \"yyyy-MM-dd HH:mm:ss\"] [--keep FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 18080;
    std::string fixtures;
    std::optional<long long> now;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--fixtures" && i + 1 < argc) {
            fixtures = argv[++i];
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else if (arg == "--now" && i + 1 < argc) {
            now = SampleClock::parseLocal(argv[++i]);
            if (!now) return usage();
        } else {
            return usage();
        }
    }
    if (fixtures.empty() || port <= 0 || port > 65535) return usage();

    try {
        SampleShop shop(fixtures, now ? SampleClock(*now) : SampleClock(), keep);
        httplib::Server server;
        // Answers on a kept-alive connection leave at once instead of waiting
        // out the client's delayed acknowledgement.
        server.set_tcp_nodelay(true);
        // A connection kept alive holds a worker until it idles out (5 s): the
        // program's clients keep several, and a test's own requests and the
        // answers it holds back need workers beside them. With the default
        // pool (8 here) a request could wait out another's idle time.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        const auto serve = [&shop](const httplib::Request& req, httplib::Response& res) {
            SampleRequest request;
            request.method = req.method;
            request.path = (!req.path.empty() && req.path.front() == '/') ? req.path.substr(1) : req.path;
            request.query.insert(req.params.begin(), req.params.end());
            for (const auto& [name, value] : req.headers) request.headers.emplace(asciiLower(name), value);
            request.body = req.body;
            const SampleAnswer answer = shop.handle(request);
            res.status = answer.status;
            res.set_content(answer.body, answer.contentType.c_str());
            std::cout << req.method << ' ' << req.path << " -> " << answer.status << std::endl;
        };
        const std::string any = ".*";
        server.Get(any, serve);
        server.Post(any, serve);
        server.Put(any, serve);
        server.Patch(any, serve);
        server.Delete(any, serve);

        g_server = &server;
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        if (!server.bind_to_port("127.0.0.1", port)) {
            std::cerr << "zarvek-sample-backend: cannot listen on 127.0.0.1:" << port << '\n';
            return 1;
        }
        std::cout << "zarvek-sample-backend: serving " << fixtures << " at http://127.0.0.1:" << port << '/'
                  << std::endl;
        server.listen_after_bind();
    } catch (const std::exception& error) {
        std::cerr << "zarvek-sample-backend: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
