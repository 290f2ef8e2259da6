// The printer. Its name comes from the environment variable ZEPHON_PRINTER
// (/dev/lp0 when unset) and takes one of these forms:
//   a device path   a character device, or any name under /dev/ (never
//                   created): bytes are written to it;
//   "|command"      the command, split into words at blanks, is run
//                   directly (no shell) with the bytes on its standard input
//                   and its output discarded;
//   a name ending in ".png"  a printer of our own that draws each job;
//   anything else   a plain file, the bytes appended.
// Bytes go out as given: callers send code page 437 with CR LF line ends.
#ifndef ZEPHON_PLATFORM_PRINTER_H_
#define ZEPHON_PLATFORM_PRINTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephon {

inline constexpr char kDefaultPrinterName[] = "/dev/lp0";

// ZEPHON_PRINTER, or /dev/lp0 when it is unset or empty.
std::string ConfiguredPrinterName();

enum class PrinterKind { Device, File, Command, Png };
PrinterKind ClassifyPrinter(std::string_view name);

// The words of a "|command" printer name (leading '|' removed, split at
// blanks); empty when there is no word.
std::vector<std::string> PrinterCommandWords(std::string_view name);

// The PC firmware's status byte from the raw status register that
// LPGETSTATUS returns: (raw & 0xF8) ^ 0x48. Ready is exactly 0x90.
uint8_t FirmwareStatusFromRaw(int raw);
inline constexpr uint8_t kPrinterReadyStatus = 0x90;

// One status query. A printer device that answers LPGETSTATUS is ready only
// with status 90h; a device that does not answer, a file or a ".png" target
// is ready when it can be opened for writing; a command when its program is
// found (a name with '/' executable, otherwise on PATH).
bool PrinterStatusOk(const std::string& name);

// One print job: bytes in order, then EndJob. Every call after a failure
// fails too; Error() tells the reason of the first failure.
class PrinterTarget {
 public:
  virtual ~PrinterTarget() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Finishes the job (closes the device or file, waits for the command);
  // false when that fails or the command ended in failure.
  virtual bool EndJob() = 0;
  const std::string& Error() const { return error_; }

 protected:
  // Records the first reason only; returns false for the caller to pass on.
  bool Fail(std::string reason);
  std::string error_;
};

// Opens the printer for one job; nullptr with the reason in error when it
// cannot be opened (or the command cannot be started).
std::unique_ptr<PrinterTarget> OpenPrinter(const std::string& name, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_PRINTER_H_
