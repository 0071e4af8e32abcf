// qreport serve over HTTP, in process: who may ask what (token, header, Host, paths, sizes),
// the dialog played through the pages, a report of one client at a time, a storm of malformed
// requests, and a load of page views and concurrent reports.
#include "web/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <system_error>
#include <thread>

#include "cli/demo/demo_client.h"
#include "platform/platform.h"
#include "run/report_run.h"
#include "support/fixture.h"

namespace qreport::web {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qreport::testing::ReadFile;
using qreport::testing::TempDir;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A connection to the server's port from `from`, an address of the loopback range; -1 when it
// cannot be made.
int Connect(int port, const char* from = "127.0.0.1") {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Waits at most `limit` for `fd` to be ready for `events`; the events that came.
short Await(int fd, short events, std::chrono::milliseconds limit) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(limit.count())) > 0 ? p.revents : 0;
}

// Sends `bytes`, waiting at most `limit` each time for room, and adds what was taken to `sent`.
// Stops early, false, when the connection is gone, the limit passed, or an answer came meanwhile.
bool SendAll(int fd, std::string_view bytes, std::chrono::milliseconds limit = std::chrono::seconds(5),
             std::size_t* sent = nullptr) {
  while (!bytes.empty()) {
    short ready = Await(fd, POLLIN | POLLOUT, limit);
    if ((ready & POLLOUT) == 0 || (ready & POLLIN) != 0) return false;
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN) return false;
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      if (sent != nullptr) *sent += static_cast<std::size_t>(n);
    }
  }
  return true;
}

// What the server sends until it hangs up, or until `limit` passes with nothing more.
std::string ReadAnswer(int fd, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  std::string answer;
  char buffer[4096];
  while (Await(fd, POLLIN, limit) != 0) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}

// Whether the server hangs up on `fd` within `limit`; what it sends before is dropped.
bool HungUpWithin(int fd, std::chrono::milliseconds limit) {
  char buffer[4096];
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || Await(fd, POLLIN, left) == 0) return false;
    if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
  }
}

// The status of an HTTP answer's first line, 0 when there is none.
int StatusOf(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

// This process's resident memory in KiB.
long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A root holding the demo client as "demo" (its rates and letterhead are the server's) and a
// server on a free port serving it.
class Served : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = work_ / "root";
    fs::create_directories(root_);
    WriteDemoClient(work_ / "pristine");
    for (const char* f : {"report.txt", "report.pdf", "answers"}) fs::remove(work_ / "pristine" / f);
    AddClient("demo");
    ServeOptions options;
    options.root = root_;
    options.rates_dir = (work_ / "pristine").string();
    options.token = kToken;
    Configure(options);
    server_ = std::make_unique<WebServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Bind(error)) << error;
    thread_ = std::thread([this] { server_->Serve(); });
    // Serving starts on the thread; wait until it answers.
    for (int i = 0; i < 200 && !Client().Get("/?token=" + std::string(kToken)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void TearDown() override {
    server_->Stop();
    if (thread_.joinable()) thread_.join();
  }

  // What a fixture sets of the server's options before it starts.
  virtual void Configure(ServeOptions&) {}

  void AddClient(const std::string& name) { fs::copy(work_ / "pristine", root_ / name, fs::copy_options::recursive); }

  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_read_timeout(30, 0);
    return c;
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_->port()); }

  // GET with the token in the query.
  httplib::Result Get(const std::string& path) {
    return Client().Get(path + (path.find('?') == std::string::npos ? "?token=" : "&token=") + kToken);
  }
  // POST with the token header.
  httplib::Result Post(const std::string& path, const std::string& body = "{}") {
    return Client().Post(path.c_str(), {{std::string(kTokenHeader), kToken}}, body, "application/json");
  }
  // A page of the clients list (`query` its parameters, from "?") once the server has looked at
  // every folder again.
  json List(const std::string& query = "") {
    EXPECT_TRUE(Get("/api/clients?refresh=1"));
    server_->WaitForClientListForTest();
    auto r = Get("/api/clients" + query);
    EXPECT_TRUE(r);
    if (!r) return json();
    EXPECT_EQ(r->status, 200) << r->body;
    return json::parse(r->body, nullptr, false);
  }
  json PostJson(const std::string& path, const std::string& body = "{}") {
    auto r = Post(path, body);
    EXPECT_TRUE(r);
    if (!r) return json();
    EXPECT_EQ(r->status, 200) << path << ": " << r->body;
    return json::parse(r->body, nullptr, false);
  }
  std::string Open(const std::string& client) { return PostJson("/api/clients/" + client + "/open")["session"]; }
  json Event(const std::string& session, int id, const char* text = nullptr) {
    json e = {{"id", id}};
    if (text != nullptr) e["text"] = text;
    return PostJson("/api/sessions/" + session + "/event", e.dump());
  }

  // The folder of a fresh copy of the demo client after `qreport run` with `answers` (and
  // --schedule-b when `extras` ask for it).
  fs::path RunReference(const std::string& answers, const RunExtras& extras = {}) {
    fs::path dir = work_ / ("reference-" + std::to_string(++references_));
    fs::copy(work_ / "pristine", dir, fs::copy_options::recursive);
    WriteText(dir / "answers.txt", answers);
    PlatformOptions options;
    options.answers_file = (dir / "answers.txt").string();
    options.has_printer_reply = true;
    auto platform = MakePlatform(options);
    std::string device = "P";
    RunReport(dir.string(), device, "941", *platform, (work_ / "pristine").string(), extras);
    return dir;
  }
  // The report `qreport run` writes with `answers` for a fresh copy of the demo client.
  std::string ReportOfRun(const std::string& answers) { return ReadFile(RunReference(answers) / "report.txt"); }

  // Opens the client's dialog, plays `events` (ID or ID=TEXT) and runs the report.
  void RunFromPage(const std::string& client, const std::vector<std::pair<int, const char*>>& events) {
    std::string session = Open(client);
    for (const auto& [id, text] : events) Event(session, id, text);
    PostJson("/api/sessions/" + session + "/run");
  }
  json ClientInfo(const std::string& client) { return json::parse(Get("/api/clients/" + client)->body); }

  TempDir work_;
  fs::path root_;
  std::unique_ptr<WebServer> server_;
  std::thread thread_;
  int references_ = 0;
};

TEST_F(Served, WhoMayAsk) {
  const std::string token = kToken, wrong = "f" + token.substr(1);
  const std::string port = std::to_string(server_->port());
  struct Case {
    const char* what;
    std::string method, path, host;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"no token", "GET", "/", "", {}, 403},
      {"token in the query", "GET", "/?token=" + token, "", {}, 200},
      {"wrong token", "GET", "/?token=" + wrong, "", {}, 403},
      {"token in the cookie", "GET", "/api/clients", "", {{"Cookie", "a=b; qreport_token=" + token}}, 200},
      {"wrong cookie", "GET", "/api/clients", "", {{"Cookie", "qreport_token=" + wrong}}, 403},
      {"script without token", "GET", "/app.js", "", {}, 403},
      {"localhost is this server", "GET", "/?token=" + token, "localhost:" + port, {}, 200},
      {"another name for this machine", "GET", "/?token=" + token, "attacker.example:" + port, {}, 403},
      {"another port", "GET", "/?token=" + token, "127.0.0.1:1", {}, 403},
      {"no port", "GET", "/?token=" + token, "127.0.0.1", {}, 403},
      {"POST with the header", "POST", "/api/clients/demo/open", "", {{std::string(kTokenHeader), token}}, 200},
      {"POST with the cookie only", "POST", "/api/clients/demo/open", "", {{"Cookie", "qreport_token=" + token}}, 403},
      {"POST with the token in the query", "POST", "/api/clients/demo/open?token=" + token, "", {}, 403},
      {"POST with a wrong header", "POST", "/api/clients/demo/open", "", {{std::string(kTokenHeader), wrong}}, 403},
      {"POST from another name", "POST", "/api/clients/demo/open", "attacker.example:" + port,
       {{std::string(kTokenHeader), token}}, 403},
      {"GET of a POST route", "GET", "/api/clients/demo/open?token=" + token, "", {}, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers = c.headers;
    if (!c.host.empty()) headers.emplace("Host", c.host);
    httplib::Client client = Client();
    auto r = c.method == "GET" ? client.Get(c.path.c_str(), headers)
                               : client.Post(c.path.c_str(), headers, "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
  }
  // The first visit with the token leaves it in a cookie that the browser cannot read.
  auto r = Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Set-Cookie"), "qreport_token=" + token + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_NE(r->body.find("content=\"" + token + "\""), std::string::npos);
}

TEST_F(Served, ClientNamesStayInsideTheRoot) {
  TempDir outside;
  fs::copy(work_ / "pristine", outside / "client", fs::copy_options::recursive);
  fs::create_directory_symlink(outside / "client", root_ / "leaves");
  fs::create_directory_symlink(root_ / "demo", root_ / "alias");
  fs::create_directories(root_ / "no-client-file");
  // Files linked out of the root, and within it.
  WriteText(outside / "secret", "OUTSIDE THE ROOT");
  AddClient("file-leaves");
  fs::remove(root_ / "file-leaves" / "CLIENT");
  fs::create_symlink(outside / "secret", root_ / "file-leaves" / "CLIENT");
  AddClient("prep-leaves");
  fs::remove(root_ / "prep-leaves" / "prep");
  fs::create_symlink(fs::relative(outside / "secret", root_ / "prep-leaves"), root_ / "prep-leaves" / "prep");
  AddClient("file-inside");
  fs::rename(root_ / "file-inside" / "CLIENT", root_ / "file-inside" / "CLIENT.real");
  fs::create_symlink("CLIENT.real", root_ / "file-inside" / "CLIENT");
  struct Case {
    const char* name;
    int status;
  } cases[] = {
      {"file-leaves", 404}, {"prep-leaves", 404}, {"file-inside", 200},
      {"demo", 200},      {"alias", 200},     {"leaves", 404},  {"..", 404},       {"%2e%2e", 404},
      {".", 404},         {"%2Fetc", 404},    {"demo%2F..", 404}, {"no-client-file", 404}, {"missing", 404},
      {"demo%00x", 404},  {"..%5Cdemo", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Get(std::string("/api/clients/") + c.name);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    auto opened = Post(std::string("/api/clients/") + c.name + "/open");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->status, c.status);
  }
  // The list shows the folders that are clients, and no link that leaves the root.
  json list = List();
  std::vector<std::string> names;
  for (const json& c : list["rows"]) names.push_back(c["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"alias", "demo", "file-inside"}));
  EXPECT_EQ(Get("/api/clients")->body.find("OUTSIDE"), std::string::npos);
}

TEST_F(Served, BodiesOverTheLimitAreRefused) {
  auto big = Post("/api/clients/demo/open", std::string(kMaxRequestBody + 1, ' '));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  auto fits = Post("/api/clients/demo/open", std::string(kMaxRequestBody - 1, ' '));
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->status, 200);
}

// The limit holds however the body comes: with its length, in chunks, or until the client stops
// sending. A body past it is refused as soon as it is, not read to its end. A body that cannot
// be read for another reason is refused too, and its connection closed, so that the rest of it
// is never taken for a request.
TEST_F(Served, BodiesOverTheLimitAreRefusedHoweverTheyAreSent) {
  const std::string kept_open = "POST /api/clients/demo/open HTTP/1.1\r\nHost: " + Host() + "\r\n" +
                                std::string(kTokenHeader) + ": " + kToken + "\r\n";
  const std::string head = kept_open + "Connection: close\r\n";
  auto chunks = [](std::size_t size, std::size_t piece) {
    std::string body;
    char size_line[32];
    for (std::size_t at = 0; at < size; at += piece) {
      std::size_t n = std::min(piece, size - at);
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", n);
      body += size_line + std::string(n, ' ') + "\r\n";
    }
    return body + "0\r\n\r\n";
  };
  const std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
  const std::string next_request =
      "GET /api/clients?token=" + std::string(kToken) + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n";
  // What the server may take of a body of 16 MB before the sender is stopped: the request's
  // limit, what it drops before it hangs up, and the sockets' buffers on the way (a few MB).
  constexpr std::size_t kStoppedWithin = 4 << 20;
  struct Case {
    const char* what;
    std::string request;
    int status;
    bool ends_by_stopping = false;  // a body without length or chunks ends where the client stops
    std::size_t stopped_within = 0;  // when not 0, the sender must be stopped before this many bytes
  } cases[] = {
      {"with its length", head + "Content-Length: 2\r\n\r\n{}", 200},
      {"length past the limit", head + "Content-Length: 99999999\r\n\r\n" + std::string(1 << 20, ' '), 413},
      {"in chunks", chunked + chunks(1000, 100), 200},
      {"in chunks just within", chunked + chunks(kMaxRequestBody - 1, 8192), 200},
      {"in chunks past the limit", chunked + chunks(kMaxRequestBody + 1, 4096), 413},
      {"in chunks, 16 MB", chunked + chunks(16 << 20, 1 << 16), 413, false, kStoppedWithin},
      {"one chunk of 16 MB", chunked + chunks(16 << 20, 16 << 20), 413, false, kStoppedWithin},
      {"until the client stops", head + "\r\n" + std::string(4 * kMaxRequestBody, ' '), 413, true},
      {"a broken chunk, then what reads as a request",
       kept_open + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + next_request, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    // A small send buffer, so that what was sent is mostly what the server took.
    int buffer = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::size_t sent = 0;
    if (SendAll(fd, c.request, std::chrono::seconds(5), &sent) && c.ends_by_stopping) ::shutdown(fd, SHUT_WR);
    std::string answer = ReadAnswer(fd);
    EXPECT_EQ(StatusOf(answer), c.status);
    std::size_t answers = 0;
    for (std::size_t at = 0; (at = answer.find("HTTP/1.1 ", at)) != std::string::npos; ++at) ++answers;
    EXPECT_EQ(answers, 1u) << answer;
    // A refused request's connection ends with the answer, and the answer says so.
    if (c.status != 200) {
      EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
    }
    if (c.stopped_within != 0) {
      EXPECT_LT(sent, c.stopped_within) << "the body was read to its end";
    }
    ::close(fd);
  }
}

TEST_F(Served, TheDialogFollowsTheDialogsRules) {
  struct Step {
    int id;
    const char* text;
    std::map<std::string, bool> checks;  // those named must have these marks afterwards
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"monthly depositor", {{220, "1", {{"220", true}, {"221", false}}}}},
      {"semiweekly clears monthly", {{220, "1", {}}, {221, "1", {{"220", false}, {"221", true}}}}},
      {"monthly clears semiweekly", {{221, "1", {}}, {220, "1", {{"220", true}, {"221", false}}}}},
      {"944 clears 941", {{243, "1", {{"242", false}, {"243", true}}}}},
      {"unticking 941 ticks 944", {{242, "0", {{"242", false}, {"243", true}}}}},
      {"a click toggles", {{220, nullptr, {{"220", true}}}, {220, nullptr, {{"220", false}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string session = Open("demo");
    for (const Step& s : c.steps) {
      json state = Event(session, s.id, s.text);
      for (const auto& [id, checked] : s.checks) EXPECT_EQ(state["checks"][id], checked) << id;
    }
  }

  // Help shows the module's message and leaves the dialog open; texts come back as typed.
  std::string session = Open("demo");
  json help = Event(session, 403);
  ASSERT_EQ(help["messages"].size(), 1u);
  EXPECT_EQ(help["messages"][0]["caption"], "Help");
  EXPECT_EQ(help["messages"][0]["text"].get<std::string>().rfind("Fill in the appropriate amounts if applicable.\r\n", 0), 0u);
  EXPECT_FALSE(help["ended"]);
  EXPECT_EQ(Event(session, 213, "Jos\xc3\xa9 \xe2\x80\x99")["texts"]["213"], "Jos\xc3\xa9 \xe2\x80\x99");

  // The table comes with its captions as shown and its Windows-1252 text as UTF-8.
  json opened = PostJson("/api/clients/demo/open");
  const json& controls = opened["dialog"]["controls"];
  auto control = [&](int id) {
    for (const json& c : controls) {
      if (c["id"] == id) return c;
    }
    return json();
  };
  EXPECT_EQ(control(106)["text"], "7e. Prior quarter\xe2\x80\x99s social security and Medicare taxes (Attach Form 941c)");
  EXPECT_EQ(control(115)["text"], "Preparer Lines (Codes) &LH1%, etc");
  EXPECT_EQ(control(401)["text"], "Done");
  EXPECT_EQ(control(401)["mnemonic"], "D");
  EXPECT_EQ(control(403)["mnemonicAt"], 0);
  EXPECT_EQ(control(213)["kind"], "text");

  // Cancel ends the dialog, drops it and writes nothing.
  std::string cancelled = Open("demo");
  json cancel = Event(cancelled, 402);
  EXPECT_TRUE(cancel["ended"]);
  EXPECT_TRUE(cancel["cancelled"]);
  EXPECT_EQ(Post("/api/sessions/" + cancelled + "/run")->status, 404);
  EXPECT_FALSE(fs::exists(root_ / "demo" / "report.txt"));
}

TEST_F(Served, DoneWritesTheReportOfTheSameAnswers) {
  std::string session = Open("demo");
  Event(session, 211, "$48,791.97");
  Event(session, 221, "1");
  Event(session, 216);  // focus in and out of the first month
  Event(session, 214, "(217) 555-0199");
  EXPECT_EQ(Post("/api/sessions/" + session + "/run")->status, 409);  // not finished yet
  EXPECT_TRUE(Event(session, 401)["ended"]);
  json run = PostJson("/api/sessions/" + session + "/run");
  EXPECT_TRUE(run["printable"]);
  EXPECT_EQ(run["messages"].size(), 0u);
  std::string written = ReadFile(root_ / "demo" / "report.txt");
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written, ReportOfRun("211=$48,791.97\n221=1\n216\n214=(217) 555-0199\n401\n"));
  EXPECT_NE(written, ReportOfRun("401\n"));  // the events made a difference

  // The pages, the PDF and the text of that report.
  json client = json::parse(Get("/api/clients/demo")->body);
  ASSERT_GE(client["pages"].get<int>(), 3);
  // The form's lines of that run, as the figures give them and the form's boxes print them.
  ASSERT_TRUE(client["lines"].is_object());
  EXPECT_EQ(client["lines"]["form"], "941");
  json line11;
  for (const json& row : client["lines"]["rows"]) {
    if (row["line"] == "11") line11 = row;
  }
  EXPECT_EQ(line11["cents"], 4879197);
  EXPECT_EQ(line11["text"], "48791.97");
  json line7a;
  for (const json& row : client["lines"]["rows"]) {
    if (row["line"] == "7a") line7a = row;
  }
  EXPECT_EQ(line7a["text"], "<0.07>");
  auto png = Get("/api/clients/demo/page/1.png");
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(png->body.substr(1, 3), "PNG");
  EXPECT_EQ(Get("/api/clients/demo/page/99.png")->status, 404);
  EXPECT_EQ(Get("/api/clients/demo/report.pdf")->body.substr(0, 5), "%PDF-");
  EXPECT_EQ(Get("/api/clients/demo/report.txt")->body, written);
}

TEST_F(Served, TheShortRouteShowsTheReportDateDialog) {
  AddClient("early");
  std::string client = ReadFile(root_ / "early" / "CLIENT");
  client.replace(120, 6, "063004");
  WriteText(root_ / "early" / "CLIENT", client);
  json opened = PostJson("/api/clients/early/open");
  EXPECT_TRUE(opened["shortPath"]);
  EXPECT_EQ(opened["dialog"]["title"], "Quarterly Report");
  EXPECT_EQ(opened["texts"]["101"], "063004");
  std::string session = opened["session"];
  Event(session, 133, "100");
  EXPECT_TRUE(Event(session, 103)["ended"]);
  PostJson("/api/sessions/" + session + "/run");
  EXPECT_FALSE(ReadFile(root_ / "early" / "report.txt").empty());
}

// What a browser that runs no script gets: the index page with the rows of the list written in
// (what each client's report prints, by its payroll year) and a report page per client with its
// pictures and downloads, under the same token rule as the rest.
TEST_F(Served, PagesWithoutTheScriptShowTheListAndTheReports) {
  AddClient("early");
  std::string client = ReadFile(root_ / "early" / "CLIENT");
  client.replace(120, 6, "063004");
  WriteText(root_ / "early" / "CLIENT", client);
  RunFromPage("demo", {{401, nullptr}});
  json rows = List()["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["printed"], "Quarterly worksheet with Form 941/944");
  EXPECT_EQ(rows[1]["printed"], "Worksheet only (payroll year 2004 or earlier)");

  auto index = Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  const std::string& html = index->body;
  std::size_t demo = html.find("<tr data-client=\"demo\">"), early = html.find("<tr data-client=\"early\">");
  ASSERT_NE(demo, std::string::npos) << html;
  ASSERT_NE(early, std::string::npos) << html;
  EXPECT_NE(html.find("href=\"/clients/demo\""), std::string::npos) << html;
  EXPECT_NE(html.substr(demo, early - demo).find("Quarterly worksheet with Form 941/944"), std::string::npos) << html;
  EXPECT_NE(html.substr(early).find("Worksheet only (payroll year 2004 or earlier)"), std::string::npos) << html;
  EXPECT_EQ(html.find("{{"), std::string::npos) << "a mark was left in the page";

  auto report = Get("/clients/demo");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->status, 200);
  EXPECT_EQ(report->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(report->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  std::size_t pages = ClientInfo("demo")["pages"].get<std::size_t>();
  ASSERT_GE(pages, 1u);
  EXPECT_NE(report->body.find("src=\"/api/clients/demo/page/" + std::to_string(pages) + ".png\""), std::string::npos);
  EXPECT_EQ(report->body.find("/page/" + std::to_string(pages + 1) + ".png"), std::string::npos);
  EXPECT_NE(report->body.find("href=\"/api/clients/demo/report.pdf\""), std::string::npos);
  EXPECT_NE(report->body.find("href=\"/api/clients/demo/report.txt\""), std::string::npos);
  EXPECT_EQ(report->body.find("<script"), std::string::npos);
  // The findings the list only counts are there in words.
  EXPECT_NE(report->body.find("<strong>Warning</strong> fica-flag: "), std::string::npos) << report->body;

  auto unknown = Get("/clients/nobody");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  auto no_token = Client().Get("/clients/demo");
  ASSERT_TRUE(no_token);
  EXPECT_EQ(no_token->status, 403);
}

TEST_F(Served, OneReportOfAClientAtATime) {
  std::string session = Open("demo");
  Event(session, 401);
  {
    auto held = server_->HoldClientForTest(root_ / "demo");
    auto refused = Post("/api/sessions/" + session + "/run");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find("being written now"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "demo" / "report.txt"));
    EXPECT_EQ(Post("/api/clients/demo/print", R"({"destination":""})")->status, 409);  // no report yet
  }
  PostJson("/api/sessions/" + session + "/run");  // the same dialog, once the other run is done
  EXPECT_TRUE(fs::exists(root_ / "demo" / "report.txt"));
}

TEST_F(Served, PrintHandsTheReportOn) {
  TempDir logs;
  setenv("QREPORT_PRINT_LOG", (logs / "print.log").c_str(), 1);
  std::string session = Open("demo");
  Event(session, 401);
  PostJson("/api/sessions/" + session + "/run");
  EXPECT_EQ(Post("/api/clients/demo/print", R"({"destination":"no-such-printer"})")->status, 404);
  EXPECT_EQ(Post("/api/clients/demo/print", R"({"printer":""})")->status, 400);
  json printed = PostJson("/api/clients/demo/print", R"({"destination":""})");
  unsetenv("QREPORT_PRINT_LOG");
  std::string command = (fs::canonical(root_ / "demo") / "report.txt").string() + ",PDF,FILE,/NP";
  EXPECT_EQ(printed["command"], command);
  EXPECT_EQ(ReadFile(logs / "print.log"), command + "\n");
  EXPECT_EQ(ReadFile(root_ / "demo" / "report.pdf").substr(0, 5), "%PDF-");
}

TEST_F(Served, MalformedRequestsNeverStopTheServer) {
  std::mt19937 random(16);
  const std::string valid = "POST /api/clients/demo/open HTTP/1.1\r\nHost: " + Host() + "\r\n" +
                            std::string(kTokenHeader) + ": " + kToken + "\r\nContent-Length: 2\r\n\r\n{}";
  const std::string pieces[] = {"GET ", "POST ", "/", "/api/sessions/", "HTTP/1.1", "\r\n", "\r\n\r\n", ":", "%",
                                "Content-Length: 99999999999999999999", "Transfer-Encoding: chunked", "Host: ",
                                "Range: bytes=-1-", "ffffffffffff\r\n", "\0", "{\"id\":"};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server_->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 3000; ++i) {
    std::string request;
    switch (i % 4) {
      case 0: request = valid.substr(0, random() % valid.size()); break;  // cut short
      case 3: {
        // Past the gate: the right host and token, a path and body made of pieces.
        std::string path = "/api/";
        for (int n = random() % 4; n >= 0; --n) path += pieces[random() % 4 + 2 + (random() % 2) * 10];
        std::string body;
        for (int n = random() % 6; n >= 0; --n) body += pieces[random() % std::size(pieces)];
        request = (random() % 2 ? "POST " : "GET ") + path + "?token=" + kToken + " HTTP/1.1\r\nHost: " + Host() +
                  "\r\n" + std::string(kTokenHeader) + ": " + kToken +
                  "\r\nContent-Length: " + std::to_string(body.size() + random() % 3) + "\r\n\r\n" + body;
        break;
      }
      case 1:
        for (int n = random() % 12; n >= 0; --n) request += pieces[random() % std::size(pieces)];
        break;
      default:
        request.resize(random() % 600);
        for (char& c : request) c = static_cast<char>(random());
        break;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // The server answers or hangs up; it never keeps the connection waiting. Reading to the end
    // also keeps this loop from outrunning the server's queue of new connections.
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
    }
    EXPECT_EQ(n, 0) << "request " << i << " was left hanging";
    ::close(fd);
  }
  auto r = Get("/api/clients");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(Served, ManyPageLoadsAndConcurrentReports) {
  for (int i = 0; i < 200; ++i) {
    auto r = Get(i % 2 == 0 ? "/" : "/api/clients");
    ASSERT_TRUE(r) << i;
    ASSERT_EQ(r->status, 200) << i;
  }
  constexpr int kClients = 20;
  for (int i = 0; i < kClients; ++i) AddClient("client-" + std::to_string(i));
  std::vector<std::thread> runs;
  std::vector<int> status(kClients, 0);
  for (int i = 0; i < kClients; ++i) {
    runs.emplace_back([this, i, &status] {
      std::string path = "/api/clients/client-" + std::to_string(i);
      auto opened = Post(path + "/open");
      if (!opened || opened->status != 200) {
        status[static_cast<std::size_t>(i)] = opened ? 1000 + opened->status : -static_cast<int>(opened.error());
        return;
      }
      std::string session = json::parse(opened->body)["session"];
      json event = {{"id", 211}, {"text", std::to_string(1000 + i)}};
      Post("/api/sessions/" + session + "/event", event.dump());
      Post("/api/sessions/" + session + "/event", R"({"id":401})");
      auto run = Post("/api/sessions/" + session + "/run");
      status[static_cast<std::size_t>(i)] = run ? run->status : -1;
    });
  }
  for (std::thread& t : runs) t.join();
  for (int i = 0; i < kClients; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(status[static_cast<std::size_t>(i)], 200);
    EXPECT_EQ(ReadFile(root_ / ("client-" + std::to_string(i)) / "report.txt"),
              ReportOfRun("211=" + std::to_string(1000 + i) + "\n401\n"));
  }
}

TEST_F(Served, TheClientsListIsAnsweredInPages) {
  for (const char* name : {"b-client", "c-client"}) AddClient(name);
  json page = List("?offset=1&limit=1&sort=name&desc=1");
  EXPECT_EQ(page["clients"], 3);
  EXPECT_EQ(page["matching"], 3);
  ASSERT_EQ(page["rows"].size(), 1u);
  EXPECT_EQ(page["rows"][0]["name"], "c-client");
  EXPECT_EQ(page["progress"]["running"], false);
  EXPECT_EQ(List("?filter=CLIENT%20b")["rows"].size(), 1u);
  auto bad = Get("/api/clients?sort=size");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(Get("/api/clients/nobody/findings")->status, 404);
}

// The codes of a list of findings as the pages send them, sorted.
std::vector<std::string> Codes(const json& findings) {
  std::vector<std::string> codes;
  for (const json& f : findings) codes.push_back(f["code"]);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Every file of a folder with its size and time of writing.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> FilesOf(const fs::path& dir) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = {e.file_size(), e.last_write_time()};
  return files;
}

TEST_F(Served, TheClientsListCountsTheFindingsOfTheChecks) {
  // The findings of the client, asked for on their own, after checking that its row of the list
  // counts them.
  auto Findings = [this](const json& list) {
    EXPECT_EQ(list["rows"].size(), 1u);
    json findings = json::parse(Get("/api/clients/demo/findings")->body)["findings"];
    int errors = 0;
    for (const json& f : findings) errors += f["severity"] == "error";
    EXPECT_EQ(list["rows"][0]["errors"], errors) << findings;
    EXPECT_EQ(list["rows"][0]["warnings"], static_cast<int>(findings.size()) - errors) << findings;
    return findings;
  };
  auto Listed = [this, Findings] { return Findings(List()); };
  const auto before = FilesOf(root_ / "demo");
  // Before a report from the pages, the findings of `qreport check` without answers: the dialog's
  // first values leave line 10 with no depositor box and the deposits at 0.
  json first = Listed();
  EXPECT_EQ(Codes(first), (std::vector<std::string>{"balance-due", "depositor-none", "fica-flag", "over-wage-base", "return-depositor-none"})) << first;
  for (const json& f : first) EXPECT_FALSE(f["message"].get<std::string>().empty());
  EXPECT_EQ(FilesOf(root_ / "demo"), before);  // computed without writing anything

  // After one, the findings of that report's answers: the page's dialog events.
  RunFromPage("demo", {{221, "1"}, {211, "$48,791.97"}, {401, nullptr}});
  // The row is computed again with the report, before any new look at the folders.
  EXPECT_EQ(Codes(Findings(json::parse(Get("/api/clients")->body))),
            (std::vector<std::string>{"fica-flag", "over-wage-base", "schedule-b"}));
  EXPECT_EQ(Codes(Listed()), (std::vector<std::string>{"fica-flag", "over-wage-base", "schedule-b"}));
  EXPECT_EQ(Codes(ClientInfo("demo")["findings"]), (std::vector<std::string>{"fica-flag", "over-wage-base", "schedule-b"}));

  // A changed file of the client counts at once: a liability file whose days add up to $100.00,
  // far from line 10.
  WriteText(root_ / "demo" / "PRLIAB", "    100.00");
  std::vector<std::string> changed = Codes(Listed());
  EXPECT_NE(std::find(changed.begin(), changed.end(), "schedule-b-total"), changed.end());
}

TEST_F(Served, ScheduleBIsWrittenAndShownBesideTheReport) {
  const fs::path schedule_b = root_ / "demo" / "scheduleb.txt";
  EXPECT_TRUE(ClientInfo("demo")["scheduleB"].is_null());  // no report yet
  EXPECT_EQ(Post("/api/clients/demo/schedule-b", R"({"show":true})")->status, 409);

  // A monthly depositor's return takes none: the box says why, and asking is refused.
  RunFromPage("demo", {{220, "1"}, {401, nullptr}});
  json monthly = ClientInfo("demo")["scheduleB"];
  EXPECT_FALSE(monthly["due"]);
  EXPECT_EQ(monthly["why"], "the semiweekly depositor box was not checked");
  auto refused = Post("/api/clients/demo/schedule-b", R"({"show":true})");
  EXPECT_EQ(refused->status, 409);
  EXPECT_NE(refused->body.find("the semiweekly depositor box was not checked"), std::string::npos) << refused->body;
  EXPECT_FALSE(fs::exists(schedule_b));

  // A semiweekly depositor's: the box writes what `qreport run --schedule-b` writes, and the
  // report stays as it was.
  RunFromPage("demo", {{221, "1"}, {401, nullptr}});
  json semiweekly = ClientInfo("demo")["scheduleB"];
  EXPECT_TRUE(semiweekly["due"]);
  EXPECT_FALSE(semiweekly["shown"]);
  const std::string report = ReadFile(root_ / "demo" / "report.txt");
  EXPECT_EQ(Post("/api/clients/demo/schedule-b", R"({"show":1})")->status, 400);
  {
    auto held = server_->HoldClientForTest(root_ / "demo");
    EXPECT_EQ(Post("/api/clients/demo/schedule-b", R"({"show":true})")->status, 409);
  }
  json shown = PostJson("/api/clients/demo/schedule-b", R"({"show":true})");
  EXPECT_TRUE(shown["shown"]);
  EXPECT_EQ(shown["pages"], 1);
  RunExtras extras;
  extras.schedule_b = true;
  const std::string reference = ReadFile(RunReference("221=1\n401\n", extras) / "scheduleb.txt");
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(ReadFile(schedule_b), reference);
  EXPECT_EQ(ReadFile(root_ / "demo" / "report.txt"), report);
  EXPECT_EQ(Get("/api/clients/demo/scheduleb/1.png")->body.substr(1, 3), "PNG");
  EXPECT_EQ(Get("/api/clients/demo/scheduleb/2.png")->status, 404);
  EXPECT_EQ(Get("/api/clients/demo/scheduleb.txt")->body, reference);
  EXPECT_EQ(Get("/api/clients/demo/scheduleb.pdf")->body.substr(0, 5), "%PDF-");
  EXPECT_TRUE(ClientInfo("demo")["scheduleB"]["shown"]);

  // Unticked it is hidden and the file stays; a new report leaves the earlier Schedule B unshown.
  EXPECT_FALSE(PostJson("/api/clients/demo/schedule-b", R"({"show":false})")["shown"]);
  EXPECT_FALSE(ClientInfo("demo")["scheduleB"]["shown"]);
  EXPECT_EQ(ReadFile(schedule_b), reference);
  EXPECT_TRUE(PostJson("/api/clients/demo/schedule-b", R"({"show":true})")["shown"]);
  RunFromPage("demo", {{221, "1"}, {401, nullptr}});
  EXPECT_FALSE(ClientInfo("demo")["scheduleB"]["shown"]);
}

// A report of `pages` pages whose every line is printed, so that each page's picture is of some
// size.
std::string DensePrinterText(int pages) {
  std::string text;
  for (int p = 1; p <= pages; ++p) {
    for (int line = 1; line <= 30; ++line) {
      text += "PAGE " + std::to_string(p) + " LINE " + std::to_string(line) + " ";
      for (int i = 0; i < 6; ++i) text += "QUARTERLY WAGES 12,345.67 ";
      text += "\r\n";
    }
    text += "\f";
  }
  return text;
}

// A client's pages are drawn when they are asked for and kept within the budget, the least
// recently shown going first; a page drawn again is the same picture.
class SmallPageMemory : public Served {
 protected:
  void Configure(ServeOptions& options) override { options.page_memory = kBudget; }
  static constexpr std::size_t kBudget = 256 * 1024;
};

TEST_F(SmallPageMemory, PagesAreDrawnWhenAskedAndKeptWithinTheBudget) {
  constexpr int kPages = 10;
  WriteText(root_ / "demo" / "report.txt", DensePrinterText(kPages));
  ASSERT_EQ(ClientInfo("demo")["pages"], kPages);
  std::vector<std::string> pngs;
  std::size_t drawn = 0;
  for (int n = 1; n <= kPages; ++n) {
    auto r = Get("/api/clients/demo/page/" + std::to_string(n) + ".png");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << n;
    ASSERT_EQ(r->body.substr(1, 3), "PNG");
    pngs.push_back(r->body);
    drawn += r->body.size();
    EXPECT_LE(server_->CachedPageBytesForTest(), kBudget) << n;
  }
  ASSERT_GT(drawn, 2 * kBudget) << "the pages must not all fit in the budget for this test to show anything";
  for (int n : {1, kPages / 2, kPages}) {
    SCOPED_TRACE(n);
    auto again = Get("/api/clients/demo/page/" + std::to_string(n) + ".png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, pngs[static_cast<std::size_t>(n - 1)]);
  }
  EXPECT_NE(pngs[0], pngs[1]);
  EXPECT_EQ(Get("/api/clients/demo/page/" + std::to_string(kPages + 1) + ".png")->status, 404);
  EXPECT_EQ(Get("/api/clients/demo/page/0.png")->status, 404);
  auto text = Get("/api/clients/demo/report.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->body, DensePrinterText(kPages));
  auto pdf = Get("/api/clients/demo/report.pdf");
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->body.substr(0, 5), "%PDF-");
}

// While one client's report is being drawn, another client's pages are drawn and shown.
TEST_F(Served, DrawingOneReportKeepsNoOtherClientWaiting) {
  AddClient("other");
  WriteText(root_ / "demo" / "report.txt", DensePrinterText(2));
  WriteText(root_ / "other" / "report.txt", DensePrinterText(1));
  std::mutex mutex;
  std::condition_variable changed;
  bool drawing = false, release = false;
  server_->SetDrawHookForTest([&](const fs::path& file) {
    if (file.parent_path().filename() != "demo") return;
    std::unique_lock<std::mutex> lock(mutex);
    drawing = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
  });
  std::thread slow([this] { EXPECT_EQ(Get("/api/clients/demo/page/1.png")->status, 200); });
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return drawing; }));
  }
  httplib::Client client = Client();
  client.set_read_timeout(5, 0);
  auto other = client.Get("/api/clients/other/page/1.png?token=" + std::string(kToken));
  auto info = client.Get("/api/clients/other?token=" + std::string(kToken));
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
    changed.notify_all();
  }
  slow.join();
  server_->SetDrawHookForTest(nullptr);
  ASSERT_TRUE(other) << "another client's page waited for the drawing";
  EXPECT_EQ(other->status, 200);
  ASSERT_TRUE(info);
  EXPECT_EQ(json::parse(info->body)["pages"], 1);
}

// Two drawings at most go on at once, whoever asks: the others wait for their turn, and are
// drawn when they have it.
TEST_F(Served, DrawingsTakeTurns) {
  const std::vector<std::string> clients = {"one", "two", "three", "four"};
  for (const std::string& name : clients) {
    AddClient(name);
    WriteText(root_ / name / "report.txt", DensePrinterText(1));
  }
  std::mutex mutex;
  std::condition_variable changed;
  int drawing = 0, most = 0;
  bool release = false;
  server_->SetDrawHookForTest([&](const fs::path&) {
    std::unique_lock<std::mutex> lock(mutex);
    most = std::max(most, ++drawing);
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    --drawing;
  });
  std::vector<std::thread> readers;
  for (const std::string& name : clients) {
    readers.emplace_back([this, name] { EXPECT_EQ(Get("/api/clients/" + name + "/page/1.png")->status, 200) << name; });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return drawing >= 2; }));
  }
  // Time for a third drawing to start if it could; none may, however long this takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(most, 2);
    release = true;
    changed.notify_all();
  }
  for (std::thread& t : readers) t.join();
  server_->SetDrawHookForTest(nullptr);
  EXPECT_EQ(most, 2);
}

// Connections held to short time-outs, and room for every connection of the storm below, so
// that the time-outs alone must end the slow ones.
class ShortTimeOuts : public Served {
 protected:
  void Configure(ServeOptions& options) override {
    options.connections.idle = std::chrono::milliseconds(1500);
    options.connections.request = std::chrono::milliseconds(2000);
    options.connections.per_address = 64;
  }
};

// A small count for one address, and time-outs longer than the test.
class FewPerAddress : public Served {
 protected:
  void Configure(ServeOptions& options) override {
    options.connections.idle = std::chrono::seconds(60);
    options.connections.request = std::chrono::seconds(60);
    options.connections.per_address = kPerAddress;
  }
  static constexpr std::size_t kPerAddress = 8;
};

// What the storm below may add to the resident memory. Under the address sanitizer freed memory
// is held back (up to 256 MB by default) and every thread's stack is larger, so the bound there
// is a loose one past that; the plain build holds the tight one.
#if defined(__SANITIZE_ADDRESS__)
#define QREPORT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QREPORT_TEST_ASAN 1
#endif
#endif
#ifdef QREPORT_TEST_ASAN
constexpr long kStormMemoryKiB = (48 + 256 + 64) * 1024;
#else
constexpr long kStormMemoryKiB = 48 * 1024;
#endif

// A storm of clients that take their time or never stop: 20 sending a request a byte now and
// then or nothing at all, and 4 sending bodies in chunks without end. Requests from a page are
// answered meanwhile, every slow connection is hung up on, and memory stays flat.
TEST_F(ShortTimeOuts, SlowAndEndlessClientsStarveNoOne) {
  const long before = ResidentKiB();
  constexpr int kSlow = 20, kEndless = 4;
  std::atomic<int> hung_up{0}, refused{0};
  std::vector<std::thread> storm;
  for (int i = 0; i < kEndless; ++i) {
    storm.emplace_back([&] {
      int fd = Connect(server_->port());
      if (fd < 0) return;
      std::string request = "POST /api/clients/demo/open HTTP/1.1\r\nHost: " + Host() + "\r\n" +
                            std::string(kTokenHeader) + ": " + kToken + "\r\nTransfer-Encoding: chunked\r\n\r\n";
      const std::string chunk = "10000\r\n" + std::string(0x10000, '{') + "\r\n";
      // 64 MB at most, stopped when the server answers or stops reading.
      bool going = SendAll(fd, request);
      for (int n = 0; going && n < 1024; ++n) going = SendAll(fd, chunk);
      if (StatusOf(ReadAnswer(fd)) == 413) ++refused;
      ::close(fd);
    });
  }
  for (int i = 0; i < kSlow; ++i) {
    storm.emplace_back([&, i] {
      int fd = Connect(server_->port());
      if (fd < 0) return;
      const std::string head = "GET /api/clients HTTP/1.1\r\nHost: " + Host() + "\r\n";
      // A quarter of them send nothing; the rest a byte every 200 ms. Each gives up after 10 s.
      for (std::size_t at = 0; at < 50; ++at) {
        if (i % 4 != 0 && at < head.size()) (void)!::send(fd, &head[at], 1, MSG_NOSIGNAL);
        if (HungUpWithin(fd, std::chrono::milliseconds(200))) {
          ++hung_up;
          break;
        }
      }
      ::close(fd);
    });
  }
  int answered = 0, tried = 0;
  std::chrono::steady_clock::duration slowest{};
  for (; tried < 8; ++tried) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    httplib::Client client = Client();
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    const auto asked = std::chrono::steady_clock::now();
    auto r = client.Get("/api/clients?token=" + std::string(kToken));
    if (!r || r->status != 200) break;
    slowest = std::max(slowest, std::chrono::steady_clock::now() - asked);
    ++answered;
  }
  // Reported, not asserted: a loaded machine may be slow for reasons of its own.
  const auto slowest_ms = std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count();
  RecordProperty("slowest_page_answer_ms", static_cast<int>(slowest_ms));
  std::cout << "slowest answer to the page during the storm: " << slowest_ms << " ms\n";
  for (std::thread& t : storm) t.join();
  EXPECT_EQ(answered, tried) << "a request from the page was not answered during the storm";
  EXPECT_EQ(hung_up, kSlow) << "slow connections were left open";
  EXPECT_EQ(refused, kEndless) << "bodies without end were not refused";
  for (int i = 0; i < 100 && server_->OpenConnectionsForTest() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(server_->OpenConnectionsForTest(), 0u);
  const long grown = ResidentKiB() - before;
  EXPECT_LT(grown, kStormMemoryKiB) << "resident memory grew by " << grown << " KiB";
}

// One address holds a few connections at most: a new one takes the place of the one that has
// waited longest for its request, and other addresses are not touched.
TEST_F(FewPerAddress, OneAddressHoldsAFewConnections) {
  // The fixture's own connections have gone, so that the count below is of this test's alone.
  auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (server_->OpenConnectionsForTest() != 0 && std::chrono::steady_clock::now() < settled) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(server_->OpenConnectionsForTest(), 0u) << "a connection of the fixture stays open";
  std::vector<int> fds;
  for (std::size_t i = 0; i < kPerAddress; ++i) {
    fds.push_back(Connect(server_->port(), "127.0.0.2"));
    ASSERT_GE(fds.back(), 0);
    // Counted in the order they were opened.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server_->OpenConnectionsForTest() < i + 1 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(server_->OpenConnectionsForTest(), i + 1) << "connection " << i << " was not counted";
  }
  fds.push_back(Connect(server_->port(), "127.0.0.2"));
  EXPECT_TRUE(HungUpWithin(fds[0], std::chrono::seconds(5))) << "the oldest connection was kept";
  for (std::size_t i = 1; i < fds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Await(fds[i], POLLIN, std::chrono::milliseconds(0)), 0) << "a newer connection was closed";
  }
  auto r = Get("/api/clients");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  for (int fd : fds) ::close(fd);
}

// When the system has no thread to give a new connection, the connection waits for a running
// one to take it, or is told to come back (503) when none is running; the server goes on.
TEST_F(FewPerAddress, ConnectionsWithoutAThreadWaitOrAreTurnedAway) {
  // The fixture's own connections have gone first: a thread still finishing one of them would take
  // the waiting connection below, as a running thread should, and the test would see no wait.
  auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (server_->OpenConnectionsForTest() != 0 && std::chrono::steady_clock::now() < settled) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(server_->OpenConnectionsForTest(), 0u) << "a connection of the fixture stays open";
  const std::string request = "GET /api/clients?token=" + std::string(kToken) + " HTTP/1.1\r\nHost: " + Host() + "\r\n";
  // A connection served and kept open: its thread is running, waiting for the next request.
  int held = Connect(server_->port());
  ASSERT_GE(held, 0);
  ASSERT_TRUE(SendAll(held, request + "\r\n"));
  std::string answer;
  char buffer[4096];
  while (answer.find("\r\n\r\n") == std::string::npos && Await(held, POLLIN, std::chrono::seconds(30)) != 0) {
    ssize_t n = ::recv(held, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_EQ(StatusOf(answer), 200);
  server_->SetThreadStartHookForTest(
      [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
  int waiting = Connect(server_->port());
  ASSERT_GE(waiting, 0);
  ASSERT_TRUE(SendAll(waiting, request + "Connection: close\r\n\r\n"));
  EXPECT_EQ(Await(waiting, POLLIN, std::chrono::milliseconds(300)), 0) << "answered without a thread";
  // The held connection's thread takes the waiting one when it is done.
  ::close(held);
  EXPECT_EQ(StatusOf(ReadAnswer(waiting, std::chrono::seconds(30))), 200);
  ::close(waiting);
  // Once no thread is running, a new connection is turned away at once. A thread may still be
  // finishing the last connection and take it; then it is asked again.
  int status = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (status != 503 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    SendAll(fd, request + "Connection: close\r\n\r\n");
    status = StatusOf(ReadAnswer(fd, std::chrono::seconds(30)));
    ::close(fd);
    ASSERT_TRUE(status == 503 || status == 200) << status;
  }
  EXPECT_EQ(status, 503);
  EXPECT_EQ(server_->OpenConnectionsForTest(), 0u);
  server_->SetThreadStartHookForTest(nullptr);
  auto r = Get("/api/clients");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST(RandomToken, IsFreshHexEachTime) {
  std::string a = RandomToken(), b = RandomToken();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace qreport::web
