#pragma once

#include <string>

#include "core/colour_scheme.hpp"

namespace korvanel {

// Everything that survives from one run to the next, in the order of the options file.
// Texts are CP437 bytes.
struct ProgramOptions {
  // Personal data (lines 1-10).
  std::string fullName;
  std::string position;
  std::string employer;
  std::string street;
  std::string boxApt;
  std::string city;
  std::string state;
  std::string zip;
  std::string phone;
  std::string otherInfo;

  // Print options (lines 11-22): "X" = on.
  std::string printName = "X";
  std::string printPosition = " ";
  std::string printEmployer = " ";
  std::string printAddress = "X";
  std::string printPhone = "X";
  std::string printOther = " ";
  std::string printUnits = "X";
  std::string printHours = " ";
  std::string printCosts = " ";
  std::string printCodes = " ";
  std::string printRemarks = " ";
  std::string printTotals = "X";

  std::string reportTitle = "CONTINUING EDUCATION COURSE REPORT";  // line 23
  std::string soundSetting = "ON";                                 // line 24
  float unitsToHoursFactor = 0.0f;                                 // line 25, 0 = off
  ColourScheme colours;                                            // lines 26-65
  std::string customColours = "NO";                                // line 66
};

}  // namespace korvanel
