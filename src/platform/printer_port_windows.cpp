/*
 * Prints text either through the Windows spooler or by writing straight to a file or device path.
 * One static record holds the destination and the state of the current job. For a spooled
 * destination the lines gather in memory and go out together when the job ends with a hand-over;
 * for any other the handle is opened at the first line and each line is written at once. Beginning
 * a job, ending it and changing the destination all close the handle and drop the gathered text.
 */
#include "platform/printer_port.hpp"

#include <windows.h>
#include <winspool.h>

#include "platform/windows_text.hpp"

namespace platform {

namespace {

struct PrinterPort {
    std::string destination = "lp";
    int write_timeout_ms = 10000;
    HANDLE file = INVALID_HANDLE_VALUE;
    bool failed = false;
    std::string spool;  // the printout, for the spooler at the end
};

PrinterPort& port() {
    static PrinterPort p;
    return p;
}

bool spooled(const std::string& dest) { return dest == "lp" || dest.rfind("lp:", 0) == 0; }

// "lp" is the default printer, "lp:QUEUE" the printer of that name; the printout goes to
// the spooler as raw text, as lp sends it on Linux.
bool send_to_spooler(const std::string& dest, const std::string& text) {
    std::wstring name;
    // "lp:LABELS" opens the queue LABELS. "lp" and a bare "lp:" are at most three characters long
    // and take the default printer.
    if (dest.size() > 3) {
        name = widen(dest.substr(3));
    } else {
        DWORD size = 0;
        ::GetDefaultPrinterW(nullptr, &size);
        if (size == 0) return false;
        name.resize(size);
        if (!::GetDefaultPrinterW(name.data(), &size)) return false;
        // The reported size counts the terminating null, which must not stay inside the string.
        name.resize(size > 0 ? size - 1 : 0);
    }
    HANDLE printer = nullptr;
    if (!::OpenPrinterW(name.data(), &printer, nullptr)) return false;
    DOC_INFO_1W doc{};
    wchar_t doc_name[] = L"KT730R printout";
    wchar_t raw[] = L"RAW";
    doc.pDocName = doc_name;
    doc.pDatatype = raw;
    bool ok = ::StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
    if (ok) {
        ok = ::StartPagePrinter(printer) != 0;
        DWORD written = 0;
        ok = ok && ::WritePrinter(printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written) &&
             written == text.size();
        ::EndPagePrinter(printer);
        // EndDocPrinter stands before "&& ok" so that it runs even after a failed page or write; a
        // started document is ended on every path.
        ok = ::EndDocPrinter(printer) && ok;
    }
    ::ClosePrinter(printer);
    return ok;
}

void close_job(PrinterPort& p) {
    if (p.file != INVALID_HANDLE_VALUE) ::CloseHandle(p.file);
    p.file = INVALID_HANDLE_VALUE;
    p.failed = false;
    p.spool.clear();
}

}  // namespace

void set_printer_destination(std::string destination) {
    close_job(port());
    // The old job is closed first, so a later line cannot go to a handle opened for the former
    // destination.
    port().destination = destination.empty() ? std::string("lp") : std::move(destination);
}

const std::string& printer_destination() { return port().destination; }

void set_printer_write_timeout_ms(int ms) { port().write_timeout_ms = ms; }

void printer_begin_job() { close_job(port()); }

bool printer_write_line(std::string_view text) {
    PrinterPort& p = port();
    std::string line(text);
    line += "\r\n";
    if (spooled(p.destination)) {
        p.spool += line;
        return true;
    }
    if (p.file == INVALID_HANDLE_VALUE) {
        // A file is appended to; a device (LPT1, a shared printer's path) is written as it is.
        p.file = ::CreateFileW(widen(p.destination).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (p.file == INVALID_HANDLE_VALUE) {
            p.failed = true;
            return false;
        }
    }
    DWORD n = 0;
    if (!::WriteFile(p.file, line.data(), static_cast<DWORD>(line.size()), &n, nullptr) || n != line.size()) {
        p.failed = true;
        return false;
    }
    return true;
}

int printer_status() { return printer_io_error; }  // Windows tells no paper or busy bits here

bool printer_end_job(bool hand_over) {
    PrinterPort& p = port();
    bool ok = true;
    // Only gathered text can still be held back here: lines for a file or device are already
    // written, whatever hand_over says. An empty printout starts no spooler job and counts as
    // success.
    if (spooled(p.destination) && hand_over && !p.spool.empty()) ok = send_to_spooler(p.destination, p.spool);
    close_job(p);
    return ok;
}

}  // namespace platform
