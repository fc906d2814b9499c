/*
 * Runs the HTTP client against real servers on the loopback interface and checks what goes over
 * the wire and what comes back. A reusable server wrapper picks a free port and listens on its own
 * thread, and the fixture gives it routes that echo, delay or oversize their replies. One test
 * reads a bare socket instead, because it needs the exact order of the headers. The TLS test
 * generates short-lived certificates and serves them to show when a connection is refused.
 * Handlers run on server threads, so tests read what they recorded only after the request has
 * returned.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// A cpp-httplib server on 127.0.0.1 with a free port, run on its own thread.
template <class Server = httplib::Server>
class LoopbackServer {
public:
    // Forwards its arguments to the server, so the same wrapper serves the plain server, which
    // takes none, and the TLS server, which takes certificate and key paths.
    template <class... A>
    explicit LoopbackServer(A&&... args) : server(std::forward<A>(args)...) {}
    ~LoopbackServer() { Stop(); }
    void Run() {
        // Binding happens on the calling thread so that the port is known before Run returns. The
        // wait below then makes sure that a test can connect straight away.
        port = server.bind_to_any_port("127.0.0.1");
        // The thread captures this, so the wrapper must stay in place until Stop has joined it.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // May be called twice, as when a test stops the server early and the destructor does so again.
    // The joinable check makes the second join a no-op; destroying a thread that is still joinable
    // would end the program.
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port) + "/";
    }
    Server server;
    int port = 0;
    std::thread thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The routes are registered before Run, so the server thread never sees the route table
    // change.
    void SetUp() override {
        srv.server.Post("/", [this](const httplib::Request& req, httplib::Response& res) {
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            lastApiKey = req.get_header_value("apikey");
            lastAccept = req.get_header_value("Accept");
            // Uses 201 so that the test shows success is not limited to 200.
            res.status = 201;
            res.set_content("{\"ok\":true}", "application/json");
        });
        srv.server.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        srv.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10'000, 'x'), "text/plain");
        });
        srv.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 200 ms time-out and the 100 ms cancel delay used below, so both
            // strike while the client is still waiting.
            std::this_thread::sleep_for(500ms);
            res.set_content("late", "text/plain");
        });
        srv.Run();
    }
    LoopbackServer<> srv;
    std::string lastBody, lastContentType, lastApiKey, lastAccept;
};

TEST_F(HttpClientTest, PostSendsBodyContentTypeAndHeaders) {
    HttpClient client;
    // The body holds a literal backslash escape and a newline, which must arrive byte for byte and
    // not be decoded or trimmed.
    const std::string body =
        "{\"a\":\"\\u00e9\"}\n" + std::string(5000, 'b');  // past curl's 100-continue size
    auto r = client.Post(srv.Url(), {{"Accept", "application/json"}, {"apikey", "k-1"}}, body,
                         "text/plain; charset=utf-8");
    ASSERT_TRUE(r.Completed()) << r.error;
    EXPECT_TRUE(r.IsSuccess());
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "{\"ok\":true}");
    EXPECT_EQ(lastBody, body);
    EXPECT_EQ(lastContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(lastApiKey, "k-1");
    EXPECT_EQ(lastAccept, "application/json");
}

// cpp-httplib's parsed headers lose their order, so read the raw request.
TEST(HttpClientWireTest, HeadersGoOutInTheGivenOrderBeforeTheContentType) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zero-initialised, so the port is 0 and the system picks a free one; getsockname reads it
    // back after the bind.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Listening starts before the thread does, so the client can connect even if accept has not
    // been reached yet: the connection waits in the backlog.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string request;
    std::thread server([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        char buf[4096];
        // TCP may deliver the request in pieces, so reading goes on until the body has been seen.
        // End of stream or an error also ends the loop, which keeps the join below from hanging.
        while (request.find("hello") == std::string::npos) {
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // The length of 2 matches "ok", and the write leaves out the terminating zero of the
        // array.
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        (void)!::write(c, reply, sizeof reply - 1);
        ::close(c);
    });
    auto r = HttpClient().Post("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/",
                               {{"Accept", "application/json"}, {"apikey", "k"}, {"checksum", "c="}}, "hello",
                               "text/plain; charset=utf-8");
    // The join must come before request is read, since the thread appends to it.
    server.join();
    ::close(listener);
    EXPECT_TRUE(r.IsSuccess()) << r.error;
    // The line breaks on both sides make each search match a whole header line, with its exact
    // spelling and value.
    const size_t accept = request.find("\r\nAccept: application/json\r\n");
    const size_t apikey = request.find("\r\napikey: k\r\n");
    const size_t checksum = request.find("\r\nchecksum: c=\r\n");
    const size_t type = request.find("\r\nContent-Type: text/plain; charset=utf-8\r\n");
    // Checking this one position is enough: npos is the largest size_t, so if any earlier header
    // were missing, one of the comparisons below would fail.
    ASSERT_NE(type, std::string::npos) << request;
    EXPECT_LT(accept, apikey) << request;
    EXPECT_LT(apikey, checksum) << request;
    EXPECT_LT(checksum, type) << request;
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
}

TEST_F(HttpClientTest, StatusesAreReportedNotTreatedAsErrors) {
    HttpClient client;
    for (int status : {200, 404, 429, 500, 503}) {
        auto r = client.Get(srv.Url() + "status/" + std::to_string(status));
        EXPECT_TRUE(r.Completed()) << status << ": " << r.error;
        EXPECT_EQ(r.status, status);
        // Completed only says that a reply arrived; IsSuccess also looks at the status, so a 404
        // is completed but not successful.
        EXPECT_EQ(r.IsSuccess(), status == 200);
    }
}

TEST_F(HttpClientTest, FailuresGiveAnErrorTextAndNoStatus) {
    HttpOptions capped;
    capped.maxReplyBytes = 1000;
    auto big = HttpClient(capped).Get(srv.Url() + "big");
    EXPECT_FALSE(big.Completed());
    EXPECT_NE(big.error.find("larger than 1000"), std::string::npos) << big.error;
    // The partial body is dropped, so a caller cannot take a cut-off reply for a whole one. The
    // status stays 200 because the headers had already arrived.
    EXPECT_TRUE(big.body.empty());
    EXPECT_TRUE(big.replyTooLarge);
    EXPECT_EQ(big.status, 200);

    HttpOptions quick;
    quick.totalTimeout = 200ms;
    auto slow = HttpClient(quick).Get(srv.Url() + "slow");
    EXPECT_FALSE(slow.Completed());
    // The time ran out before any header came, so there is no status to report.
    EXPECT_EQ(slow.status, 0);
    EXPECT_FALSE(slow.error.empty());

    HttpOptions zero;  // a zero time-out expires at once, it never means "no limit"
    zero.totalTimeout = 0ms;
    EXPECT_FALSE(HttpClient(zero).Get(srv.Url() + "slow").Completed());

    // With the server stopped, nothing listens on this port any more and the connection itself
    // fails.
    const std::string deadUrl = srv.Url();
    srv.Stop();
    auto dead = HttpClient().Get(deadUrl);
    EXPECT_FALSE(dead.Completed());
    EXPECT_FALSE(dead.error.empty());

    // Only web addresses may be fetched; without a limit on the scheme, a file URL could return
    // the content of a local file.
    auto notHttp = HttpClient().Get("file:///etc/hostname");
    EXPECT_FALSE(notHttp.Completed());
}

TEST_F(HttpClientTest, CancelFlagAbortsARunningRequest) {
    // Atomic because another thread sets it while the request runs. The options hold only a
    // pointer, so the flag must outlive the request.
    std::atomic<bool> cancel{false};
    HttpOptions options;
    options.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        cancel = true;
    });
    auto r = HttpClient(options).Get(srv.Url() + "slow");
    canceller.join();
    EXPECT_EQ(r.error, "request cancelled");
}

TEST_F(HttpClientTest, AsyncGetIsPolledToCompletion) {
    AsyncHttpGet get;
    EXPECT_FALSE(get.Poll());  // nothing started
    ASSERT_TRUE(get.Start(srv.Url() + "status/200"));
    EXPECT_FALSE(get.Start(srv.Url()));  // one at a time
    // The deadline turns a request that never finishes into a failed test instead of an endless
    // loop.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!get.Poll() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Once complete, Poll has to keep returning true, since the loop above may already have seen
    // the end.
    ASSERT_TRUE(get.Poll());
    EXPECT_EQ(get.Result().status, 200);
    EXPECT_EQ(get.Result().body, "status body");

    // A request still running when its owner goes away is aborted and joined.
    auto pending = std::make_unique<AsyncHttpGet>();
    pending->Start(srv.Url() + "slow");
    pending.reset();
}

// A throw-away CA-less certificate for 127.0.0.1 (or another name), written
// with its key as PEM files.
struct SelfSignedCert {
    SelfSignedCert(const std::string& name, const std::string& altName) {
        // The process id keeps parallel test runs apart, and the counter separates the
        // certificates made within one run.
        dir = std::filesystem::temp_directory_path() /
              ("skate_tls_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The version field counts from zero, so 2 means X.509 v3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until an hour from now, which leaves room for small clock
        // differences.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* subject = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
        // Issuer and subject are the same, so the certificate vouches for itself and can also be
        // handed to a client as its CA file.
        X509_set_issuer_name(cert, subject);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The alternative name is what the client compares with the host, and the CA constraint
        // lets the certificate act as a trusted issuer.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, altName.c_str()},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // The certificate stores its own copy of the extension, so the local one is freed
            // right after.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // above.
        X509_sign(cert, key, EVP_sha256());
        certPath = (dir / "cert.pem").string();
        keyPath = (dir / "key.pem").string();
        FILE* f = std::fopen(certPath.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
        f = std::fopen(keyPath.c_str(), "w");
        // No cipher is given, so the key is written unencrypted and the server can load it without
        // a passphrase.
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        // The certificate holds its own reference to the public key, so both objects are released
        // here.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSignedCert() { std::filesystem::remove_all(dir); }
    static inline int counter = 0;
    std::filesystem::path dir;
    std::string certPath, keyPath;
};

TEST(HttpClientTlsTest, PeerAndHostAreAlwaysVerified) {
    // Both certificates outlive the servers created in the loop, since their files are deleted on
    // destruction.
    SelfSignedCert good("127.0.0.1", "IP:127.0.0.1");
    SelfSignedCert otherHost("wrong.example", "DNS:wrong.example");
    for (auto* cert : {&good, &otherHost}) {
        LoopbackServer<httplib::SSLServer> srv(cert->certPath.c_str(), cert->keyPath.c_str());
        ASSERT_TRUE(srv.server.is_valid());
        srv.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret", "text/plain");
        });
        srv.Run();

        // Unknown issuer: refused.
        auto untrusted = HttpClient().Get(srv.Url("https"));
        EXPECT_FALSE(untrusted.Completed());
        EXPECT_NE(untrusted.body, "secret");

        // Trusted issuer: accepted only when the name matches the host.
        HttpOptions trusting;
        // Trusting the server's own certificate settles the issuer question in both rounds, so the
        // host name is the only thing left that can make the second one fail.
        trusting.caFile = cert->certPath;
        auto trusted = HttpClient(trusting).Get(srv.Url("https"));
        if (cert == &good) {
            EXPECT_TRUE(trusted.IsSuccess()) << trusted.error;
            EXPECT_EQ(trusted.body, "secret");
        } else {
            EXPECT_FALSE(trusted.Completed());
            EXPECT_TRUE(trusted.body.empty());
        }
    }
}

}  // namespace
}  // namespace engine
