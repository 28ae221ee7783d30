#pragma once
// Where Linux keeps what tells whether a serial device exists and who holds it. The program uses
// the system's places; tests point them at folders of their own.
#include <string>

struct SerialPlaces {
  std::string lockDir;      // UUCP lock files LCK..<device>; empty: the system has none
  std::string sysClassTty;  // sysfs folder of the tty devices
  std::string procLocks;    // the kernel's table of file locks
};

// /run/lock, or /var/lock where /run/lock does not exist; /sys/class/tty; /proc/locks.
SerialPlaces SystemSerialPlaces();
