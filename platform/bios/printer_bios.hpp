#pragma once
// Interrupt 17h, the printer BIOS for printer 0 (LPT1): AH = 00h prints AL,
// 01h initialises, 02h reads the status; AH returns the status.  There is no
// other printer: its status is a time-out.
namespace platform {

class Machine;
class Printer;

// The routine keeps a reference to `printer`, which lives as long as the machine.
void install_printer_bios(Machine& machine, Printer& printer);

}  // namespace platform
