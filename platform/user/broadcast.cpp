/*
 * Sends broadcasts to other processes over Unix datagram sockets and receives them on a background
 * thread. That thread waits on three descriptors: the socket, a pipe fed by signals, and an
 * eventfd that ends it. It runs no window code itself; it posts work to the thread that called
 * ListenForSystemBroadcasts, which then delivers it. Starting and stopping are serialised by the
 * listener's mutex, while the target thread's id is also kept in an atomic for lock-free reading.
 * Sending needs no listener: it walks the socket folder and tries each entry.
 */
#include "user/broadcast.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "user/broadcast_wire.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/system_listener.h"
#include "user/window.h"
#include "winbase/bytes.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

namespace nuvrel::user {
namespace {

// Write end of the signal pipe, -1 until listening first starts; atomic so that NotifySignal can
// read it without a lock.
std::atomic<int> signalWriteFd{-1};

// The mutex covers starting, stopping and queries. The listener thread reads target and the
// descriptors without it, which works because they are set before the thread starts and reset only
// after it is joined.
struct Listener {
  std::mutex mutex;
  bool running = false;
  DWORD target = 0;
  int sock = -1;
  int stop = -1;
  int signalRead = -1;
  std::string path;
  std::thread thread;
};

Listener& GetListener() {
  // Never deleted: destroying a std::thread that is still joinable would terminate the program at
  // exit.
  static Listener* l = new Listener;
  return *l;
}

std::atomic<DWORD> targetThread{0};

// The socket path of this process while it listens, for the exit handler.
char socketPathAtExit[sizeof(sockaddr_un::sun_path)];

// A program that ends without stopping the listener leaves no socket behind
// (a killed one does; senders and the next listener remove those).
void RemoveSocketAtExit() {
  if (socketPathAtExit[0] != '\0') unlink(socketPathAtExit);
}

void Trace(const std::string& line) {
  if (trace::On(trace::Channel::session)) trace::Line(trace::Channel::session, line);
}

// "<pid>.sock" -> pid; 0 for other names.
pid_t PidOfSocketName(const char* name) {
  char* end = nullptr;
  long pid = std::strtol(name, &end, 10);
  // "123.sock" gives 123; "0.sock", "abc.sock" and "12.sock.bak" give 0, as the suffix must follow
  // the digits and end the name.
  if (pid <= 0 || end == name || std::strcmp(end, ".sock") != 0) return 0;
  return static_cast<pid_t>(pid);
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // Needs room for the terminating zero: with the 108 bytes Linux provides, a path of 107
  // characters fits and one of 108 is refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void RemoveStaleSockets(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    pid_t pid = PidOfSocketName(e->d_name);
    if (pid == 0) continue;
    // A socket under our own pid is a leftover from an earlier process, since this runs before we
    // bind. For other pids only ESRCH proves the process gone; EPERM means it exists, so its
    // socket stays.
    if (pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH)) unlink((dir + "/" + e->d_name).c_str());
  }
  closedir(d);
}

// Sends the device change to each top-level window, each with its own copy of
// the payload, so that one handler cannot change what the next one reads.
void DeliverDeviceChange(WPARAM event, const std::vector<BYTE>& payload) {
  for (HWND hwnd : TopLevelWindows()) {
    std::vector<BYTE> copy = payload;
    SendMessageA(hwnd, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(copy.data()));
  }
}

void HandleDatagram(Listener& l) {
  // The spare byte lets a datagram one byte over the limit arrive whole, so its length gives it
  // away; anything longer sets MSG_TRUNC.
  BYTE buffer[wire::kHeaderSize + kMaxBroadcastPayload + 1];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  iovec iov{buffer, sizeof buffer};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n = recvmsg(l.sock, &msg, MSG_DONTWAIT);
  if (n < 0) return;
  // The kernel attaches these because SO_PASSCRED is set, so the uid handed to Decode is not
  // merely what the datagram says.
  const ucred* cred = nullptr;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) cred = reinterpret_cast<ucred*>(CMSG_DATA(c));
  std::string why;
  std::optional<wire::Datagram> d;
  if (!cred) {
    why = "no sender credentials";
  } else if (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) {
    why = "longer than any broadcast";
  } else {
    d = wire::Decode(std::span<const BYTE>(buffer, static_cast<std::size_t>(n)), cred->uid, getuid(), &why);
  }
  if (!d) {
    Trace("broadcast dropped from=" + std::to_string(cred ? cred->pid : 0) + " reason=" + Quoted(why));
    return;
  }
  if (d->msg == WM_DEVICECHANGE) {
    // The task owns the decoded datagram, because it runs on the target thread after this function
    // and its buffer are gone.
    detail::PostTask(l.target, [d = std::move(*d)] { DeliverDeviceChange(d.wParam, d.payload); });
  } else {
    // The first field is a signal number, the second the flags of a request; here there is no
    // signal, and HandleSignals fills them the other way round.
    detail::PostEndOfSession(l.target, detail::EndOfSession{0, static_cast<UINT>(d->wParam)});
  }
}

void HandleSignals(Listener& l) {
  unsigned char signals[16];
  // Each byte is one signal. Up to 16 are taken per pass; more stay in the pipe, and poll reports
  // it readable again. A failed read gives -1 and skips the loop.
  ssize_t n = read(l.signalRead, signals, sizeof signals);
  for (ssize_t i = 0; i < n; ++i) {
    detail::PostEndOfSession(l.target, detail::EndOfSession{signals[i], 0});
  }
}

void Run(Listener& l) {
  for (;;) {
    pollfd fds[3] = {{l.sock, POLLIN, 0}, {l.signalRead, POLLIN, 0}, {l.stop, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the other two, so a stop request wins over datagrams and signals still
    // waiting.
    if (fds[2].revents) return;
    if (fds[0].revents & POLLIN) HandleDatagram(l);
    if (fds[1].revents & POLLIN) HandleSignals(l);
  }
}

void CloseAll(Listener& l) {
  // signalRead is left out on purpose, as the pipe is reused when listening starts again.
  for (int* fd : {&l.sock, &l.stop}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// The signal pipe lives as long as the process: a handler running on another
// thread while listening stops must never write to a closed (or reused) fd.
int SignalReadEnd() {
  static int readEnd = [] {
    int fds[2];
    // Non-blocking, so a signal handler that meets a full pipe loses its byte instead of hanging
    // the program.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    signalWriteFd.store(fds[1]);
    return fds[0];
  }();
  return readEnd;
}

[[noreturn]] void Fail(Listener& l, const std::string& what) {
  // Saved first, because close may overwrite errno. As running is still false, a later call can
  // try again from the start.
  int e = errno;
  CloseAll(l);
  throw std::runtime_error("cannot listen for system broadcasts: " + what + (e ? ": " + std::string(strerror(e)) : ""));
}

}  // namespace

std::array<BYTE, kDevBroadcastDevnodeSize> EncodeDevBroadcastDevnode(const DevBroadcastDevnode& r) {
  // Written field by field so the layout does not depend on the host: a default record starts 10
  // 00 00 00 01 00 00 00, which is size 16 and type 1.
  std::array<BYTE, kDevBroadcastDevnodeSize> bytes{};
  StoreLE32(&bytes[kDevBroadcastSizeOffset], r.size);
  StoreLE32(&bytes[kDevBroadcastDeviceTypeOffset], r.deviceType);
  StoreLE32(&bytes[kDevBroadcastReservedOffset], r.reserved);
  StoreLE32(&bytes[kDevBroadcastDevnodeOffset], r.devnode);
  return bytes;
}

DevBroadcastDevnode DecodeDevBroadcastDevnode(const void* bytes) {
  const auto* b = static_cast<const BYTE*>(bytes);
  return DevBroadcastDevnode{LoadLE32(b + kDevBroadcastSizeOffset), LoadLE32(b + kDevBroadcastDeviceTypeOffset),
                             LoadLE32(b + kDevBroadcastReservedOffset), LoadLE32(b + kDevBroadcastDevnodeOffset)};
}

std::string BroadcastDirectory() {
  return RuntimeDirectory() + "/broadcast";
}

void ListenForSystemBroadcasts() {
  Listener& l = GetListener();
  std::lock_guard lock(l.mutex);
  DWORD self = CurrentThreadId();
  if (l.running) {
    if (l.target == self) return;
    throw std::logic_error("system broadcasts already go to thread " + std::to_string(l.target));
  }
  detail::OwnQueue();  // the tasks the listener hands over need this thread's queue
  errno = 0;
  std::string dir = BroadcastDirectory();
  mkdir(dir.c_str(), 0700);
  struct stat st;
  // mkdir's result is ignored since the folder usually exists already; this check decides. lstat
  // does not follow links, so a symbolic link is refused even when it points to a folder.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    Fail(l, dir + " is not a folder of this user");
  if ((st.st_mode & 0077) != 0) chmod(dir.c_str(), 0700);
  RemoveStaleSockets(dir);

  l.path = dir + "/" + std::to_string(getpid()) + ".sock";
  sockaddr_un addr;
  if (!FillAddress(l.path, addr)) Fail(l, "socket path too long: " + l.path);
  l.sock = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (l.sock < 0) Fail(l, "socket");
  int on = 1;
  // Set before bind, so that no datagram can be queued without its sender's credentials.
  if (setsockopt(l.sock, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) Fail(l, "SO_PASSCRED");
  // bind fails if the path exists, even when no socket is behind it.
  unlink(l.path.c_str());
  if (bind(l.sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail(l, "bind " + l.path);
  chmod(l.path.c_str(), 0600);
  l.stop = eventfd(0, EFD_CLOEXEC);
  if (l.stop < 0) Fail(l, "eventfd");
  l.signalRead = SignalReadEnd();
  if (l.signalRead < 0) Fail(l, "pipe");

  // The static registers the exit handler once, however often listening is stopped and restarted.
  static const bool registered = std::atexit(RemoveSocketAtExit) == 0;
  (void)registered;
  // Fits because FillAddress has accepted the path and this array has the size of sun_path.
  std::memcpy(socketPathAtExit, l.path.c_str(), l.path.size() + 1);

  // The target must be set before the thread starts, as the thread reads it without locking.
  l.target = self;
  targetThread.store(self);
  l.running = true;
  l.thread = std::thread([&l] { Run(l); });
}

void StopListeningForSystemBroadcasts() {
  Listener& l = GetListener();
  std::lock_guard lock(l.mutex);
  if (!l.running) return;
  std::uint64_t one = 1;
  // Makes the eventfd readable, which wakes the poll that otherwise waits without limit.
  ssize_t written = write(l.stop, &one, sizeof one);
  (void)written;
  // Joining comes before closing, so the thread never polls a closed or reused descriptor. Holding
  // the mutex meanwhile is possible because the listener loop does not take it.
  l.thread.join();
  socketPathAtExit[0] = '\0';
  unlink(l.path.c_str());
  CloseAll(l);
  l.running = false;
  l.target = 0;
  targetThread.store(0);
}

bool IsListeningForSystemBroadcasts() {
  Listener& l = GetListener();
  // Waits for a start or stop in progress, so the answer is never a half-finished state.
  std::lock_guard lock(l.mutex);
  return l.running;
}

int BroadcastDeviceChange(WPARAM event, std::span<const BYTE> payload) {
  if (auto problem = wire::DeviceChangePayloadProblem(payload))
    throw std::invalid_argument("WM_DEVICECHANGE broadcast refused: " + *problem);
  // The datagram carries 32 bits, so an event of 0x100000000 would otherwise arrive as 0.
  if (event > 0xFFFFFFFFu) throw std::invalid_argument("WM_DEVICECHANGE broadcast refused: event beyond 32 bits");
  wire::Datagram d{WM_DEVICECHANGE, static_cast<DWORD>(event), std::vector<BYTE>(payload.begin(), payload.end())};
  return detail::SendToAllPrograms(wire::Encode(d));
}

namespace detail {

int SendToAllPrograms(const std::vector<BYTE>& datagram) {
  std::string dir = BroadcastDirectory();
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  int sock = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (sock < 0) {
    closedir(d);
    return 0;
  }
  int reached = 0;
  while (dirent* e = readdir(d)) {
    if (PidOfSocketName(e->d_name) == 0) continue;
    std::string path = dir + "/" + e->d_name;
    sockaddr_un addr;
    if (!FillAddress(path, addr)) continue;
    // MSG_DONTWAIT keeps one program with a full queue from holding up the rest; it is skipped and
    // not counted, and its socket file stays.
    if (sendto(sock, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
               sizeof addr) == static_cast<ssize_t>(datagram.size())) {
      ++reached;
    } else if (errno == ECONNREFUSED) {
      unlink(path.c_str());  // nobody listens there any more: its program has ended
    }
  }
  close(sock);
  closedir(d);
  return reached;
}

// Does only what is allowed inside a signal handler, an atomic load and a write, and restores
// errno so the interrupted code does not see it change. Before listening first starts, the signal
// is ignored here.
void NotifySignal(int signo) noexcept {
  int saved = errno;
  int fd = signalWriteFd.load();
  if (fd >= 0) {
    unsigned char b = static_cast<unsigned char>(signo);
    ssize_t written = write(fd, &b, 1);
    (void)written;
  }
  errno = saved;
}

// Returns 0 while nobody listens, and takes no lock, so it does not wait for a start or stop in
// progress.
DWORD ListenerTargetThread() {
  return targetThread.load();
}

}  // namespace detail
}  // namespace nuvrel::user
