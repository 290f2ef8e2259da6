#include "tui/platform/graphics_display.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

#include "tui/platform/cp437.h"
#include "tui/platform/terminal_colours.h"
#include "tui/platform/terminal_restore.h"
#include "tui/platform/text_plot.h"

namespace zephon {
namespace {

constexpr std::array<Rgb, 16> kPcColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

}  // namespace

Rgb PcColour(int index) { return kPcColours[index & 15]; }

namespace {

// Takes the terminal for the picture: its own screen (the shell's stays as
// it was), no wrap at the right edge (nothing scrolls), no cursor; and gives
// it back, ending a sixel image that may be half sent.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l";
constexpr char kLeaveSequence[] =
    "\x1b\\\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?1049l\x1b[?25h";

int ShownColour(const GraphicsDevice& device, int index) {
  return device.PaletteEntry(index & 15);
}

// The colour of one picture pixel covering a block of device pixels: a
// curve colour when the block holds one (the most frequent), else the frame
// colour (the maximum colour), dimmed to dark grey when it covers less than
// a quarter of the block on a colour screen, so that thin lines survive
// without swamping the picture.
int BlockColour(const GraphicsDevice& device, int x0, int x1, int y0, int y1) {
  x1 = std::max(x0, x1);
  y1 = std::max(y0, y1);
  if (x0 == x1 && y0 == y1) return ShownColour(device, device.GetPixel(x0, y0));
  std::array<int, 256> counts{};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) ++counts[device.GetPixel(x, y)];
  }
  const int frame = device.MaxColour();
  int best = 0;
  for (int c = 1; c < 256; ++c) {
    if (c != frame && counts[c] > 0 && (best == 0 || counts[c] > counts[best])) best = c;
  }
  if (best != 0) return ShownColour(device, best);
  if (counts[frame] == 0) return ShownColour(device, 0);
  const int pixels = (x1 - x0 + 1) * (y1 - y0 + 1);
  // Two-colour screens have nothing else to tell the curves by: no dimming.
  if (frame == 1 || 4 * counts[frame] >= pixels) return ShownColour(device, frame);
  return 8;
}

class TerminalGraphicsDisplay : public GraphicsDisplay {
 public:
  explicit TerminalGraphicsDisplay(ConsoleBackend& backend) : backend_(backend) {}
  ~TerminalGraphicsDisplay() override { Leave(); }

  void Show(const GraphicsDevice& device) override {
    if (!active_ && !Enter()) return;
    shown_ = &device;
    winsize size{};
    int columns = 80, rows = 25;
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 1) {
      columns = size.ws_col;
      rows = size.ws_row;
    }
    std::string out = "\x1b[H\x1b[2J";
    switch (view_) {
      case PlotView::kSixel: {
        // As wide as the device, 4:3, made smaller when the terminal tells
        // its pixel size and the picture would not fit above the last row.
        int width = device.Width(), height = width * 3 / 4;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0 && size.ws_row > 1) {
          const double usableHeight = size.ws_ypixel * (size.ws_row - 1.0) / size.ws_row;
          const double fit = std::min(
              {1.0, size.ws_xpixel / static_cast<double>(width), usableHeight / height});
          width = std::max(1, static_cast<int>(width * fit));
          height = std::max(1, static_cast<int>(height * fit));
        }
        out += SixelImage(device, width, height);
        break;
      }
      case PlotView::kBlocks:
        // The last row stays free, so nothing scrolls.
        out += HalfBlockPicture(device, columns, rows - 1);
        break;
      case PlotView::kText:
        out += TextPlotPicture(LayTextPlot(device, columns, rows),
                               backend_.ColourAvailable());
        break;
    }
    WriteAll(out);
  }

  void Leave() override {
    if (!active_) return;
    RestoreTerminal();
    close(fd_);
    fd_ = -1;
    active_ = false;
    shown_ = nullptr;
    pending_.clear();
    backend_.EndExternalOutput();
  }

  bool KeyAvailable() override {
    if (!pending_.empty()) return true;
    while (active_ && pending_.empty() && WaitReadable(0)) ReadKey();
    return !pending_.empty();
  }

  int ReadKeyByte() override {
    while (pending_.empty()) ReadKey();
    const int key = pending_.front();
    pending_.pop_front();
    return key;
  }

 private:
  bool Enter() {
    backend_.BeginExternalOutput();
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY);
    TerminalOwner owner;
    if (fd_ < 0 || tcgetattr(fd_, &owner.restoreModes) != 0) {
      if (fd_ >= 0) close(fd_);
      fd_ = -1;
      backend_.EndExternalOutput();
      return false;
    }
    owner.fd = fd_;
    // Ctrl-C and Ctrl-Z stay signals, as on the text screens.
    owner.ownModes = owner.restoreModes;
    owner.ownModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    owner.ownModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    owner.ownModes.c_cc[VMIN] = 1;
    owner.ownModes.c_cc[VTIME] = 0;
    owner.leave = kLeaveSequence;
    owner.enter = kEnterSequence;
    ArmTerminalRestore(owner);
    tcsetattr(fd_, TCSANOW, &owner.ownModes);
    active_ = true;
    view_ = ChoosePlotView(std::getenv("ZEPHON_PLOT"), backend_.ShowsSixel());
    WriteAll(kEnterSequence);
    return true;
  }

  bool WaitReadable(int milliseconds) {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0 && (p.revents & POLLIN);
  }

  int ReadByte() {
    for (;;) {
      unsigned char ch = 0;
      if (!active_) return key::kEsc;
      const ssize_t n = read(fd_, &ch, 1);
      if (n == 1) return ch;
      if (n < 0 && errno == EINTR) {
        // A signal: a resize of the terminal, or a stop and continue. No
        // key, but the picture is drawn again, to the terminal's size.
        TakeTerminalContinued();
        if (shown_ != nullptr) Show(*shown_);
        continue;
      }
      return key::kEsc;  // a lost terminal ends the wait
    }
  }

  // One key: a plain byte, or an escape sequence turned into 0 and a scan
  // code. A late answer to the device-attributes query is no key.
  void ReadKey() {
    const int first = ReadByte();
    if (first == 127) {
      pending_.push_back(key::kBackspace);
      return;
    }
    if (first != key::kEsc || !WaitReadable(30)) {
      pending_.push_back(first);
      return;
    }
    std::string sequence;
    while (sequence.size() < 64 && WaitReadable(30)) {
      const int ch = ReadByte();
      sequence += static_cast<char>(ch);
      if (sequence.size() > 1 && ch >= 0x40 && ch <= 0x7E) break;
    }
    if (sequence.rfind("[?", 0) == 0 && sequence.back() == 'c') return;
    int scan = 0;
    if (sequence.size() >= 2) {
      switch (sequence.back()) {
        case 'A':
          scan = key::kUp;
          break;
        case 'B':
          scan = key::kDown;
          break;
        case 'C':
          scan = key::kRight;
          break;
        case 'D':
          scan = key::kLeft;
          break;
        case 'H':
          scan = key::kHome;
          break;
        case 'F':
          scan = key::kEnd;
          break;
        default:
          break;
      }
    }
    pending_.push_back(key::kExtended);
    pending_.push_back(scan);
  }

  void WriteAll(const std::string& text) {
    size_t done = 0;
    while (fd_ >= 0 && done < text.size()) {
      const ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

  ConsoleBackend& backend_;
  int fd_ = -1;
  bool active_ = false;
  PlotView view_ = PlotView::kText;
  std::deque<int> pending_;
  const GraphicsDevice* shown_ = nullptr;  // the picture on the terminal
};

}  // namespace

bool AnswerHasSixel(const std::string& answer) {
  const size_t start = answer.find("[?");
  if (start == std::string::npos) return false;
  std::string field;
  for (size_t i = start + 2; i < answer.size(); ++i) {
    const char ch = answer[i];
    if (ch == ';' || ch == 'c') {
      if (field == "4") return true;
      field.clear();
      if (ch == 'c') break;
    } else {
      field += ch;
    }
  }
  return false;
}

std::string SixelImage(const GraphicsDevice& device, int width, int height) {
  std::string out =
      "\x1bP0;0;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int c = 0; c < 16; ++c) {
    const Rgb rgb = kPcColours[c];
    out += "#" + std::to_string(c) + ";2;" + std::to_string(rgb.r * 100 / 255) + ";" +
           std::to_string(rgb.g * 100 / 255) + ";" + std::to_string(rgb.b * 100 / 255);
  }
  const int w = device.Width(), h = device.Height();
  std::vector<int> shown(static_cast<size_t>(width) * 6);
  for (int band = 0; band < height; band += 6) {
    std::array<bool, 16> used{};
    for (int r = 0; r < 6; ++r) {
      const int y = band + r;
      for (int x = 0; x < width; ++x) {
        int colour = 0;
        if (y < height) {
          colour = BlockColour(device, x * w / width, (x + 1) * w / width - 1,
                               y * h / height, (y + 1) * h / height - 1);
        }
        shown[static_cast<size_t>(r) * width + x] = colour;
        used[colour] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';
      first = false;
      out += "#" + std::to_string(c);
      const auto sixel = [&](int x) {
        int bits = 0;
        for (int r = 0; r < 6; ++r)
          bits |= (shown[static_cast<size_t>(r) * width + x] == c) << r;
        return bits;
      };
      int x = 0;
      while (x < width) {
        const int bits = sixel(x);
        int run = 1;
        while (x + run < width && sixel(x + run) == bits) ++run;
        const char ch = static_cast<char>(63 + bits);
        if (run >= 4) {
          out += "!" + std::to_string(run) + ch;
        } else {
          out.append(static_cast<size_t>(run), ch);
        }
        x += run;
      }
    }
    out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::string HalfBlockPicture(const GraphicsDevice& device, int columns, int rows) {
  // Each cell shows two picture pixels, the upper half block in the
  // foreground colour and the lower in the background colour.
  int pictureWidth = std::min(columns, 2 * rows * 4 / 3);
  int pictureHeight = pictureWidth * 3 / 4;
  pictureHeight += pictureHeight % 2;
  const std::string upperHalf = EncodeUtf8(0x2580);
  std::string out;
  const int w = device.Width(), h = device.Height();
  for (int cellRow = 0; cellRow < pictureHeight / 2; ++cellRow) {
    int lastFg = -1, lastBg = -1;
    for (int col = 0; col < pictureWidth; ++col) {
      const int x0 = col * w / pictureWidth, x1 = (col + 1) * w / pictureWidth - 1;
      int colours[2];
      for (int half = 0; half < 2; ++half) {
        const int py = 2 * cellRow + half;
        const int y0 = py * h / pictureHeight, y1 = (py + 1) * h / pictureHeight - 1;
        colours[half] = BlockColour(device, x0, x1, y0, y1);
      }
      if (colours[0] != lastFg) AppendSgr(out, lastFg = colours[0], true);
      if (colours[1] != lastBg) AppendSgr(out, lastBg = colours[1], false);
      out += upperHalf;
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

PlotView ChoosePlotView(const char* setting, bool terminalShowsSixel) {
  const std::string chosen = setting != nullptr ? setting : "";
  if (chosen == "sixel") return PlotView::kSixel;
  if (chosen == "text") return PlotView::kText;
  if (chosen == "blocks") return PlotView::kBlocks;
  return terminalShowsSixel ? PlotView::kSixel : PlotView::kText;
}

std::unique_ptr<GraphicsDisplay> MakeTerminalGraphicsDisplay(ConsoleBackend& backend) {
  return std::make_unique<TerminalGraphicsDisplay>(backend);
}

}  // namespace zephon
