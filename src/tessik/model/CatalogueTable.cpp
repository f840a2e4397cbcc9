// The rows of the built-in module catalogue, in index order: HW code, name,
// order number, descriptions (German, English, French), catalogue folder,
// data id, type word, CPU identification, always-written and optional SDB 0
// masks. Rows 375 to 383 are all zero.

#include "tessik/model/Catalogue.h"

#include <array>

namespace tarlon::tessik {

namespace {

// Only 375 rows are written out; the array's remaining nine are value-initialised to zeros and
// empty views. New rows use up that tail, more than 384 fail to compile, and HWKatFilledRows must
// be adjusted by hand. Position matters, because lookups take the first match: a row placed ahead
// of another with the same code or order number hides it. Literals are split after escapes such as
// \xE9 because a hex escape swallows every hex digit that follows: "centralis\xE9" "e" written in
// one piece would read \xE9e, too large for a char.
constexpr std::array<HWKatZQ, HWKatRowCount> Rows = {{
    {0x00141099, "S7-300", "6ES7 ?~???~????",
     "Baugruppen der SIMATIC S7-300, M7-300 und C7 (zentraler Aufbau)",
     "SIMATIC S7-300, M7-300 and C7 modules (central rack)",
     "Modules pour SIMATIC S7-300, M7-300 et C7 (configuration centralis\xE9" "e)",
     "S7HK30AX", 0x0001B181, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 0
    {0x001410F5, "C7-300", "6ES7 6~???~0AE3",
     "Kompaktger\xE4" "te SIMATIC C7 mit CPU, Bedienteil und Peripherie",
     "SIMATIC C7 compact units with CPU, operator panel and I/O",
     "Appareils compacts SIMATIC C7 avec CPU, pupitre et p\xE9" "riph\xE9" "rie",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 1
    {0x001411B1, "C7 621", "6ES7 621-1AD00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 12 KB work memory; 0.6 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00441162, 0x00000004, 0x000A3EFB}, // 2
    {0xF01411B1, "C7 CPU 621", "6ES7 621-1AD00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 621 (C7 CPU 621)",
     "CPU part of the compact unit C7 621 (C7 CPU 621)",
     "Partie CPU de l'appareil compact C7 621 (C7 CPU 621)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 3
    {0x00141306, "C7 621", "6ES7 621-1AD01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 12 KB work memory; 0.6 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01441162, 0x00000004, 0x000A7EFB}, // 4
    {0xF0141306, "C7 CPU 621", "6ES7 621-1AD01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 621 (C7 CPU 621)",
     "CPU part of the compact unit C7 621 (C7 CPU 621)",
     "Partie CPU de l'appareil compact C7 621 (C7 CPU 621)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 5
    {0x001411B2, "C7 621 AS-i", "6ES7 621-6BD00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; AS-i-Master",
     "Compact unit with CPU and operator panel; 12 KB work memory; 0.6 ms/kAW; MPI connection; AS-i master",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; ma\xEE" "tre AS-i",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00441662, 0x00000004, 0x000A7EFB}, // 6
    {0xF01411B2, "C7 CPU 621 AS-i", "6ES7 621-6BD00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 621 AS-i (C7 CPU 621 AS-i)",
     "CPU part of the compact unit C7 621 AS-i (C7 CPU 621 AS-i)",
     "Partie CPU de l'appareil compact C7 621 AS-i (C7 CPU 621 AS-i)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 7
    {0xF11411B2, "C7 CP 342", "6ES7 621-6BD00-0AE3",
     "Kommunikationsprozessor des Kompaktger\xE4" "ts C7 621 AS-i (C7 CP 342)",
     "Communication processor of the compact unit C7 621 AS-i (C7 CP 342)",
     "Processeur de communication de l'appareil compact C7 621 AS-i (C7 CP 342)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 8
    {0x00141307, "C7 621 AS-i", "6ES7 621-6BD01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; AS-i-Master",
     "Compact unit with CPU and operator panel; 12 KB work memory; 0.6 ms/kAW; MPI connection; AS-i master",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; ma\xEE" "tre AS-i",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01441662, 0x00000004, 0x000A7EFB}, // 9
    {0xF0141307, "C7 CPU 621 AS-i", "6ES7 621-6BD01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 621 AS-i (C7 CPU 621 AS-i)",
     "CPU part of the compact unit C7 621 AS-i (C7 CPU 621 AS-i)",
     "Partie CPU de l'appareil compact C7 621 AS-i (C7 CPU 621 AS-i)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 10
    {0xF1141307, "C7 CP 342", "6ES7 621-6BD01-0AE3",
     "Kommunikationsprozessor des Kompaktger\xE4" "ts C7 621 AS-i (C7 CP 342)",
     "Communication processor of the compact unit C7 621 AS-i (C7 CP 342)",
     "Processeur de communication de l'appareil compact C7 621 AS-i (C7 CP 342)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 11
    {0x0014106C, "C7 623", "6ES7 623-1AE00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00453162, 0x00000004, 0x000A3EFB}, // 12
    {0xF014106C, "C7 CPU 623", "6ES7 623-1AE00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 623 (C7 CPU 623)",
     "CPU part of the compact unit C7 623 (C7 CPU 623)",
     "Partie CPU de l'appareil compact C7 623 (C7 CPU 623)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 13
    {0xF214106C, "C7 IM 360", "6ES7 623-1AE00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 623 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 623 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 623 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 14
    {0xF314106C, "C7 DI/O 16x24V/0.5A", "6ES7 623-1AE00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 623 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 623 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 623 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 15
    {0xF414106C, "C7 AI4/AO1/DI4", "6ES7 623-1AE00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 623 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 623 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 623 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 16
    {0x00141308, "C7 623", "6ES7 623-1AE01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01453162, 0x00000004, 0x000A3EFB}, // 17
    {0xF0141308, "C7 CPU 623", "6ES7 623-1AE01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 623 (C7 CPU 623)",
     "CPU part of the compact unit C7 623 (C7 CPU 623)",
     "Partie CPU de l'appareil compact C7 623 (C7 CPU 623)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 18
    {0xF2141308, "C7 IM 360", "6ES7 623-1AE01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 623 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 623 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 623 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 19
    {0xF3141308, "C7 DI/O 16x24V/0.5A", "6ES7 623-1AE01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 623 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 623 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 623 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 20
    {0xF4141308, "C7 AI4/AO1/DI4", "6ES7 623-1AE01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 623 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 623 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 623 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 21
    {0x001412C6, "C7 623/A", "6ES7 623-1CE00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00453162, 0x00000004, 0x000A3EFB}, // 22
    {0xF01412C6, "C7 CPU 623/A", "6ES7 623-1CE00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 623/A (C7 CPU 623/A)",
     "CPU part of the compact unit C7 623/A (C7 CPU 623/A)",
     "Partie CPU de l'appareil compact C7 623/A (C7 CPU 623/A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 23
    {0xF21412C6, "C7 IM 360", "6ES7 623-1CE00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 623/A (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 623/A (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 623/A (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 24
    {0xF31412C6, "C7 DI/O 16x24V/0.5A", "6ES7 623-1CE00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 623/A (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 623/A (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 623/A (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 25
    {0xF41412C6, "C7 AI4/AO4 12 Bit", "6ES7 623-1CE00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 623/A (C7 AI4/AO4 12 Bit)",
     "Analog input/output part of the compact unit C7 623/A (C7 AI4/AO4 12 Bit)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 623/A (C7 AI4/AO4 12 Bit)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 26
    {0x00141310, "C7 623/A", "6ES7 623-1CE01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01453162, 0x00000004, 0x000A3EFB}, // 27
    {0xF0141310, "C7 CPU 623/A", "6ES7 623-1CE01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 623/A (C7 CPU 623/A)",
     "CPU part of the compact unit C7 623/A (C7 CPU 623/A)",
     "Partie CPU de l'appareil compact C7 623/A (C7 CPU 623/A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 28
    {0xF2141310, "C7 IM 360", "6ES7 623-1CE01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 623/A (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 623/A (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 623/A (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 29
    {0xF3141310, "C7 DI/O 16x24V/0.5A", "6ES7 623-1CE01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 623/A (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 623/A (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 623/A (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 30
    {0xF4141310, "C7 AI4/AO4 12 Bit", "6ES7 623-1CE01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 623/A (C7 AI4/AO4 12 Bit)",
     "Analog input/output part of the compact unit C7 623/A (C7 AI4/AO4 12 Bit)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 623/A (C7 AI4/AO4 12 Bit)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 31
    {0x0014138A, "C7 623/P", "6ES7 623-1DE01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 32
    {0xF014138A, "C7 CPU 623/P", "6ES7 623-1DE01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 623/P (C7 CPU 623/P)",
     "CPU part of the compact unit C7 623/P (C7 CPU 623/P)",
     "Partie CPU de l'appareil compact C7 623/P (C7 CPU 623/P)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 33
    {0xF214138A, "C7 IM 360", "6ES7 623-1DE01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 623/P (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 623/P (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 623/P (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 34
    {0xF314138A, "C7 DI/O 16x24V/0.5A", "6ES7 623-1DE01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 623/P (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 623/P (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 623/P (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 35
    {0xF414138A, "C7 AI4/AO4/DI4", "6ES7 623-1DE01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 623/P (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 623/P (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 623/P (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 36
    {0x0014106D, "C7 624", "6ES7 624-1AE00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00454162, 0x00000004, 0x000A3EFB}, // 37
    {0xF014106D, "C7 CPU 624", "6ES7 624-1AE00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 624 (C7 CPU 624)",
     "CPU part of the compact unit C7 624 (C7 CPU 624)",
     "Partie CPU de l'appareil compact C7 624 (C7 CPU 624)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 38
    {0xF214106D, "C7 IM 360", "6ES7 624-1AE00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 624 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 624 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 624 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 39
    {0xF314106D, "C7 DI/O 16x24V/0.5A", "6ES7 624-1AE00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 624 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 624 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 624 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 40
    {0xF414106D, "C7 AI4/AO1/DI4", "6ES7 624-1AE00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 624 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 624 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 624 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 41
    {0x00141309, "C7 624", "6ES7 624-1AE01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01454162, 0x00000004, 0x000A3EFB}, // 42
    {0xF0141309, "C7 CPU 624", "6ES7 624-1AE01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 624 (C7 CPU 624)",
     "CPU part of the compact unit C7 624 (C7 CPU 624)",
     "Partie CPU de l'appareil compact C7 624 (C7 CPU 624)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 43
    {0xF2141309, "C7 IM 360", "6ES7 624-1AE01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 624 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 624 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 624 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 44
    {0xF3141309, "C7 DI/O 16x24V/0.5A", "6ES7 624-1AE01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 624 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 624 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 624 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 45
    {0xF4141309, "C7 AI4/AO1/DI4", "6ES7 624-1AE01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 624 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 624 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 624 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 46
    {0x0014138B, "C7 624/P", "6ES7 624-1DE01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 24 KB work memory; 0.3 ms/kAW; MPI connection; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 47
    {0xF014138B, "C7 CPU 624/P", "6ES7 624-1DE01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 624/P (C7 CPU 624/P)",
     "CPU part of the compact unit C7 624/P (C7 CPU 624/P)",
     "Partie CPU de l'appareil compact C7 624/P (C7 CPU 624/P)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 48
    {0xF214138B, "C7 IM 360", "6ES7 624-1DE01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 624/P (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 624/P (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 624/P (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 49
    {0xF314138B, "C7 DI/O 16x24V/0.5A", "6ES7 624-1DE01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 624/P (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 624/P (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 624/P (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 50
    {0xF414138B, "C7 AI4/AO4/DI4", "6ES7 624-1DE01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 624/P (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 624/P (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 624/P (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 51
    {0x0014106E, "C7 626", "6ES7 626-1AG00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00476162, 0x00000004, 0x000A3EFB}, // 52
    {0xF014106E, "C7 CPU 626", "6ES7 626-1AG00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626 (C7 CPU 626)",
     "CPU part of the compact unit C7 626 (C7 CPU 626)",
     "Partie CPU de l'appareil compact C7 626 (C7 CPU 626)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 53
    {0xF214106E, "C7 IM 360", "6ES7 626-1AG00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 54
    {0xF314106E, "C7 DI/O 16x24V/0.5A", "6ES7 626-1AG00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 55
    {0xF414106E, "C7 AI4/AO1/DI4", "6ES7 626-1AG00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 626 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 56
    {0x0014130A, "C7 626", "6ES7 626-1AG01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01476162, 0x00000004, 0x000A3EFB}, // 57
    {0xF014130A, "C7 CPU 626", "6ES7 626-1AG01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626 (C7 CPU 626)",
     "CPU part of the compact unit C7 626 (C7 CPU 626)",
     "Partie CPU de l'appareil compact C7 626 (C7 CPU 626)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 58
    {0xF214130A, "C7 IM 360", "6ES7 626-1AG01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 59
    {0xF314130A, "C7 DI/O 16x24V/0.5A", "6ES7 626-1AG01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 60
    {0xF414130A, "C7 AI4/AO1/DI4", "6ES7 626-1AG01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 626 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 61
    {0x00141312, "C7 626", "6ES7 626-1AG02-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02476162, 0x00000004, 0x000A7EFB}, // 62
    {0xF0141312, "C7 CPU 626", "6ES7 626-1AG02-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626 (C7 CPU 626)",
     "CPU part of the compact unit C7 626 (C7 CPU 626)",
     "Partie CPU de l'appareil compact C7 626 (C7 CPU 626)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 63
    {0xF2141312, "C7 IM 360", "6ES7 626-1AG02-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 64
    {0xF3141312, "C7 DI/O 16x24V/0.5A", "6ES7 626-1AG02-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 65
    {0xF4141312, "C7 AI4/AO1/DI4", "6ES7 626-1AG02-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626 (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 626 (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626 (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 66
    {0x0014138F, "C7 626/A", "6ES7 626-1CG02-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02476162, 0x00000004, 0x000A7EFB}, // 67
    {0xF014138F, "CPU C7 626/A", "6ES7 626-1CG02-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/A (CPU C7 626/A)",
     "CPU part of the compact unit C7 626/A (CPU C7 626/A)",
     "Partie CPU de l'appareil compact C7 626/A (CPU C7 626/A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 68
    {0xF214138F, "C7 IM 360", "6ES7 626-1CG02-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/A (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/A (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/A (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 69
    {0xF314138F, "C7 DI/O 16x24V/0.5A", "6ES7 626-1CG02-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/A (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/A (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/A (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 70
    {0xF414138F, "C7 AI4/AO4 12Bit", "6ES7 626-1CG02-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/A (C7 AI4/AO4 12Bit)",
     "Analog input/output part of the compact unit C7 626/A (C7 AI4/AO4 12Bit)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/A (C7 AI4/AO4 12Bit)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 71
    {0x001412C7, "C7 626/A", "6ES7 626-1CG00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00476162, 0x00000004, 0x000A3EFB}, // 72
    {0xF01412C7, "C7 CPU 626/A", "6ES7 626-1CG00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/A (C7 CPU 626/A)",
     "CPU part of the compact unit C7 626/A (C7 CPU 626/A)",
     "Partie CPU de l'appareil compact C7 626/A (C7 CPU 626/A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 73
    {0xF21412C7, "C7 IM 360", "6ES7 626-1CG00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/A (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/A (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/A (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 74
    {0xF31412C7, "C7 DI/O 16x24V/0.5A", "6ES7 626-1CG00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/A (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/A (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/A (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 75
    {0xF41412C7, "C7 AI4/AO4 12Bit", "6ES7 626-1CG00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/A (C7 AI4/AO4 12Bit)",
     "Analog input/output part of the compact unit C7 626/A (C7 AI4/AO4 12Bit)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/A (C7 AI4/AO4 12Bit)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 76
    {0x00141313, "C7 626/A", "6ES7 626-1CG01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01476162, 0x00000004, 0x000A3EFB}, // 77
    {0xF0141313, "C7 CPU 626/A", "6ES7 626-1CG01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/A (C7 CPU 626/A)",
     "CPU part of the compact unit C7 626/A (C7 CPU 626/A)",
     "Partie CPU de l'appareil compact C7 626/A (C7 CPU 626/A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 78
    {0xF2141313, "C7 IM 360", "6ES7 626-1CG01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/A (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/A (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/A (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 79
    {0xF3141313, "C7 DI/O 16x24V/0.5A", "6ES7 626-1CG01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/A (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/A (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/A (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 80
    {0xF4141313, "C7 AI4/AO4 12Bit", "6ES7 626-1CG01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/A (C7 AI4/AO4 12Bit)",
     "Analog input/output part of the compact unit C7 626/A (C7 AI4/AO4 12Bit)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/A (C7 AI4/AO4 12Bit)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 81
    {0x0014138C, "C7 626/P", "6ES7 626-1DG02-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 82
    {0xF014138C, "C7 CPU 626/P", "6ES7 626-1DG02-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/P (C7 CPU 626/P)",
     "CPU part of the compact unit C7 626/P (C7 CPU 626/P)",
     "Partie CPU de l'appareil compact C7 626/P (C7 CPU 626/P)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 83
    {0xF214138C, "C7 IM 360", "6ES7 626-1DG02-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/P (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/P (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/P (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 84
    {0xF314138C, "C7 DI/O 16x24V/0.5A", "6ES7 626-1DG02-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/P (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/P (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 85
    {0xF414138C, "C7 AI4/AO4/DI4", "6ES7 626-1DG02-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 626/P (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/P (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 86
    {0x001413EF, "C7 626/P", "6ES7 626-1DG03-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 87
    {0xF01413EF, "C7 CPU 626/P", "6ES7 626-1DG03-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/P (C7 CPU 626/P)",
     "CPU part of the compact unit C7 626/P (C7 CPU 626/P)",
     "Partie CPU de l'appareil compact C7 626/P (C7 CPU 626/P)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 88
    {0xF21413EF, "C7 IM 360", "6ES7 626-1DG03-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/P (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/P (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/P (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 89
    {0xF31413EF, "C7 DI/O 16x24V/0.5A", "6ES7 626-1DG03-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/P (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/P (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 90
    {0xF41413EF, "C7 AI4/AO4/DI4", "6ES7 626-1DG03-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 626/P (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/P (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 91
    {0x0014138D, "C7 626/P DP", "6ES7 626-2DG02-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 92
    {0xF014138D, "C7 CPU 626/P DP", "6ES7 626-2DG02-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/P DP (C7 CPU 626/P DP)",
     "CPU part of the compact unit C7 626/P DP (C7 CPU 626/P DP)",
     "Partie CPU de l'appareil compact C7 626/P DP (C7 CPU 626/P DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 93
    {0xF214138D, "C7 IM 360", "6ES7 626-2DG02-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/P DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/P DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/P DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 94
    {0xF314138D, "C7 DI/O 16x24V/0.5A", "6ES7 626-2DG02-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P DP (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/P DP (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/P DP (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 95
    {0xF414138D, "C7 AI4/AO4/DI4", "6ES7 626-2DG02-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P DP (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 626/P DP (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/P DP (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 96
    {0x00141447, "C7 626/P DP", "6ES7 626-2DG03-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 97
    {0xF0141447, "C7 CPU 626/P DP", "6ES7 626-2DG03-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626/P DP (C7 CPU 626/P DP)",
     "CPU part of the compact unit C7 626/P DP (C7 CPU 626/P DP)",
     "Partie CPU de l'appareil compact C7 626/P DP (C7 CPU 626/P DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 98
    {0xF2141447, "C7 IM 360", "6ES7 626-2DG03-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626/P DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626/P DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626/P DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 99
    {0xF3141447, "C7 DI/O 16x24V/0.5A", "6ES7 626-2DG03-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P DP (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626/P DP (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626/P DP (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 100
    {0xF4141447, "C7 AI4/AO4/DI4", "6ES7 626-2DG03-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626/P DP (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 626/P DP (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626/P DP (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 101
    {0x0014106F, "C7 626-DP", "6ES7 626-2AG00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 102
    {0xF014106F, "C7 CPU 626-DP", "6ES7 626-2AG00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626-DP (C7 CPU 626-DP)",
     "CPU part of the compact unit C7 626-DP (C7 CPU 626-DP)",
     "Partie CPU de l'appareil compact C7 626-DP (C7 CPU 626-DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 103
    {0xF214106F, "C7 IM 360", "6ES7 626-2AG00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626-DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626-DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626-DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 104
    {0xF314106F, "C7 DI/O 16x24V/0.5A", "6ES7 626-2AG00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 105
    {0xF414106F, "C7 AI4/AO1/DI4", "6ES7 626-2AG00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626-DP (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 626-DP (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626-DP (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 106
    {0x0014130B, "C7 626-DP", "6ES7 626-2AG01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 107
    {0xF014130B, "C7 CPU 626-DP", "6ES7 626-2AG01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626-DP (C7 CPU 626-DP)",
     "CPU part of the compact unit C7 626-DP (C7 CPU 626-DP)",
     "Partie CPU de l'appareil compact C7 626-DP (C7 CPU 626-DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 108
    {0xF214130B, "C7 IM 360", "6ES7 626-2AG01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626-DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626-DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626-DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 109
    {0xF314130B, "C7 DI/O 16x24V/0.5A", "6ES7 626-2AG01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 110
    {0xF414130B, "C7 AI4/AO1/DI4", "6ES7 626-2AG01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626-DP (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 626-DP (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626-DP (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 111
    {0x00141314, "C7 626-DP", "6ES7 626-2AG02-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle",
     "Compact unit with CPU and operator panel; 128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 112
    {0xF0141314, "C7 CPU 626-DP", "6ES7 626-2AG02-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 626-DP (C7 CPU 626-DP)",
     "CPU part of the compact unit C7 626-DP (C7 CPU 626-DP)",
     "Partie CPU de l'appareil compact C7 626-DP (C7 CPU 626-DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 113
    {0xF2141314, "C7 IM 360", "6ES7 626-2AG02-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 626-DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 626-DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 626-DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 114
    {0xF3141314, "C7 DI/O 16x24V/0.5A", "6ES7 626-2AG02-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 626-DP (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 115
    {0xF4141314, "C7 AI4/AO1/DI4", "6ES7 626-2AG02-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 626-DP (C7 AI4/AO1/DI4)",
     "Analog input/output part of the compact unit C7 626-DP (C7 AI4/AO1/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 626-DP (C7 AI4/AO1/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 116
    {0x0014138E, "C7 633", "6ES7 633-1DF00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 48 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00463163, 0x00000004, 0x000A7EFB}, // 117
    {0xF014138E, "C7 CPU 633", "6ES7 633-1DF00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 633 (C7 CPU 633)",
     "CPU part of the compact unit C7 633 (C7 CPU 633)",
     "Partie CPU de l'appareil compact C7 633 (C7 CPU 633)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 118
    {0xF214138E, "C7 IM 360", "6ES7 633-1DF00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 633 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 633 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 633 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 119
    {0xF314138E, "C7 DI/O 16x24V/0.5A", "6ES7 633-1DF00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 633 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 633 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 633 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 120
    {0xF414138E, "C7 AI4/AO4/DI4", "6ES7 633-1DF00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 633 (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 633 (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 633 (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 121
    {0x001413EB, "C7 633", "6ES7 633-1DF01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "",
     "Compact unit with CPU and operator panel; 48 KB work memory; 0.3 ms/kAW; MPI connection",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01463163, 0x00000004, 0x000A7EFB}, // 122
    {0xF01413EB, "C7 CPU 633", "6ES7 633-1DF01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 633 (C7 CPU 633)",
     "CPU part of the compact unit C7 633 (C7 CPU 633)",
     "Partie CPU de l'appareil compact C7 633 (C7 CPU 633)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 123
    {0xF21413EB, "C7 IM 360", "6ES7 633-1DF01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 633 (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 633 (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 633 (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 124
    {0xF31413EB, "C7 DI/O 16x24V/0.5A", "6ES7 633-1DF01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 633 (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 633 (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 633 (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 125
    {0xF41413EB, "C7 AI4/AO4/DI4", "6ES7 633-1DF01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 633 (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 633 (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 633 (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 126
    {0x0014130D, "C7 633-DP", "6ES7 633-2BF00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle",
     "Compact unit with CPU and operator panel; 48 KB work memory; 0.3 ms/kAW; MPI connection; DP interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; interface DP",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x00463263, 0x00000004, 0x000A7EFB}, // 127
    {0xF014130D, "C7 CPU 633-DP", "6ES7 633-2BF00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 633-DP (C7 CPU 633-DP)",
     "CPU part of the compact unit C7 633-DP (C7 CPU 633-DP)",
     "Partie CPU de l'appareil compact C7 633-DP (C7 CPU 633-DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 128
    {0xF214130D, "C7 IM 360", "6ES7 633-2BF00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 633-DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 633-DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 633-DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 129
    {0x00141390, "C7 634/P", "6ES7 634-1DF00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 48 KB work memory; 0.3 ms/kAW; MPI connection; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00464163, 0x00000004, 0x000A7EFB}, // 130
    {0xF0141390, "C7 CPU 634/P", "6ES7 634-1DF00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 634/P (C7 CPU 634/P)",
     "CPU part of the compact unit C7 634/P (C7 CPU 634/P)",
     "Partie CPU de l'appareil compact C7 634/P (C7 CPU 634/P)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 131
    {0xF2141390, "C7 IM 360", "6ES7 634-1DF00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 634/P (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 634/P (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 634/P (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 132
    {0xF3141390, "C7 DI/O 16x24V/0.5A", "6ES7 634-1DF00-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 634/P (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 634/P (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 634/P (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 133
    {0xF4141390, "C7 AI4/AO4/DI4", "6ES7 634-1DF00-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 634/P (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 634/P (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 634/P (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 134
    {0x001413EC, "C7 634/P", "6ES7 634-1DF01-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; Druckerschnittstelle",
     "Compact unit with CPU and operator panel; 48 KB work memory; 0.3 ms/kAW; MPI connection; printer interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; interface imprimante",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x01464163, 0x00000004, 0x000A7EFB}, // 135
    {0xF01413EC, "C7 CPU 634/P", "6ES7 634-1DF01-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 634/P (C7 CPU 634/P)",
     "CPU part of the compact unit C7 634/P (C7 CPU 634/P)",
     "Partie CPU de l'appareil compact C7 634/P (C7 CPU 634/P)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 136
    {0xF21413EC, "C7 IM 360", "6ES7 634-1DF01-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 634/P (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 634/P (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 634/P (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 137
    {0xF31413EC, "C7 DI/O 16x24V/0.5A", "6ES7 634-1DF01-0AE3",
     "Digitalein-/ausgabeteil des Kompaktger\xE4" "ts C7 634/P (C7 DI/O 16x24V/0.5A)",
     "Digital input/output part of the compact unit C7 634/P (C7 DI/O 16x24V/0.5A)",
     "Partie entr\xE9" "es/sorties TOR de l'appareil compact C7 634/P (C7 DI/O 16x24V/0.5A)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 138
    {0xF41413EC, "C7 AI4/AO4/DI4", "6ES7 634-1DF01-0AE3",
     "Analogein-/ausgabeteil des Kompaktger\xE4" "ts C7 634/P (C7 AI4/AO4/DI4)",
     "Analog input/output part of the compact unit C7 634/P (C7 AI4/AO4/DI4)",
     "Partie entr\xE9" "es/sorties analogiques de l'appareil compact C7 634/P (C7 AI4/AO4/DI4)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 139
    {0x0014130F, "C7 634-DP", "6ES7 634-2BF00-0AE3",
     "Kompaktger\xE4" "t mit CPU und Bedienteil; Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle",
     "Compact unit with CPU and operator panel; 48 KB work memory; 0.3 ms/kAW; MPI connection; DP interface",
     "Appareil compact avec CPU et pupitre; M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; interface DP",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x00464263, 0x00000004, 0x000A7EFB}, // 140
    {0xF014130F, "C7 CPU 634-DP", "6ES7 634-2BF00-0AE3",
     "CPU-Teil des Kompaktger\xE4" "ts C7 634-DP (C7 CPU 634-DP)",
     "CPU part of the compact unit C7 634-DP (C7 CPU 634-DP)",
     "Partie CPU de l'appareil compact C7 634-DP (C7 CPU 634-DP)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 141
    {0xF214130F, "C7 IM 360", "6ES7 634-2BF00-0AE3",
     "Anschaltungsbaugruppe f\xFC" "r die Erweiterung des Kompaktger\xE4" "ts C7 634-DP (C7 IM 360)",
     "Interface module for expansion of the compact unit C7 634-DP (C7 IM 360)",
     "Coupleur pour l'extension de l'appareil compact C7 634-DP (C7 IM 360)",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 142
    {0x0014108D, "PS-300", "6ES7 307-1?A00-0AA0",
     "Stromversorgungsbaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 power supply modules",
     "Modules d'alimentation SIMATIC S7-300",
     "S7HK30AX", 0x0001B181, 0x80000001, 0x00000000, 0x00000000, 0x00000000}, // 143
    {0x00141000, "PS 307 2A", "6ES7 307-1BA00-0AA0",
     "Stromversorgung PS 307 2A; 120/230V AC; Ausgang 24V DC, 2A",
     "Power supply PS 307 2A; 120/230 V AC; output 24 V DC, 2 A",
     "Alimentation PS 307 2A; 120/230 V AC; sortie 24 V DC, 2 A",
     "S7HK30AX", 0x0001B181, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 144
    {0x00141001, "PS 307 5A", "6ES7 307-1EA00-0AA0",
     "Stromversorgung PS 307 5A; 120/230V AC; Ausgang 24V DC, 5A",
     "Power supply PS 307 5A; 120/230 V AC; output 24 V DC, 5 A",
     "Alimentation PS 307 5A; 120/230 V AC; sortie 24 V DC, 5 A",
     "S7HK30AX", 0x0001B181, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 145
    {0x00141002, "PS 307 10A", "6ES7 307-1KA00-0AA0",
     "Stromversorgung PS 307 10A; 120/230V AC; Ausgang 24V DC, 10A",
     "Power supply PS 307 10A; 120/230 V AC; output 24 V DC, 10 A",
     "Alimentation PS 307 10A; 120/230 V AC; sortie 24 V DC, 10 A",
     "S7HK30AX", 0x0001B181, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 146
    {0x001410A4, "RACK-300", "6ES7 390-1???0-0AA0",
     "Profilschienen der SIMATIC S7-300",
     "SIMATIC S7-300 rails",
     "Profil\xE9" "s support SIMATIC S7-300",
     "S7HK30AX", 0x0001B181, 0x80000002, 0x00000000, 0x00000000, 0x00000000}, // 147
    {0x0014109E, "UR", "6ES7 390-1???0-0AA0",
     "Profilschiene, 11 Einbaupl\xE4" "tze (Stromversorgung, CPU, Anschaltung und 8 Signalbaugruppen)",
     "Rail, 11 slots (power supply, CPU, interface module and 8 signal modules)",
     "Profil\xE9" " support, 11 emplacements (alimentation, CPU, coupleur et 8 modules de signaux)",
     "S7HSS30X", 0x0001B057, 0x00000002, 0x00000000, 0x00000000, 0x00000000}, // 148
    {0x00141086, "CPU-300", "6ES7 3~1A?0?-0AB0",
     "Zentralbaugruppen der SIMATIC S7-300 und M7-300",
     "SIMATIC S7-300 and M7-300 central processing units",
     "Unit\xE9" "s centrales SIMATIC S7-300 et M7-300",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 149
    {0x0014139F, "CPU 312 IFM", "6ES7 312-5AC0?-0AB0",
     "Zentralbaugruppen CPU 312 IFM in allen Ausgabest\xE4" "nden",
     "CPU 312 IFM central processing units, all versions",
     "Unit\xE9" "s centrales CPU 312 IFM, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 150
    {0x00141003, "CPU 312 IFM AC00", "6ES7 312-5AC00-0AB0",
     "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 6 Ko; 0,6 ms/Kinst.; DI10/DO6 int\xE9" "gr\xE9" "e; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00432531, 0x00000004, 0x000A3EFB}, // 151
    {0x00141162, "CPU 312 IFM AC01", "6ES7 312-5AC01-0AB0",
     "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 6 Ko; 0,6 ms/Kinst.; DI10/DO6 int\xE9" "gr\xE9" "e; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01432531, 0x00000004, 0x000A7EFB}, // 152
    {0x0014137E, "CPU 312 IFM AC02", "6ES7 312-5AC02-0AB0",
     "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 6 Ko; 0,6 ms/Kinst.; DI10/DO6 int\xE9" "gr\xE9" "e; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02432531, 0x00000004, 0x000A7EFB}, // 153
    {0x00141386, "CPU 312 IFM AC81", "6ES7 312-5AC81-0AB0",
     "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 6 Ko; 0,6 ms/Kinst.; DI10/DO6 int\xE9" "gr\xE9" "e; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x81432531, 0x00000004, 0x000A7EFB}, // 154
    {0x001413F0, "CPU 312 IFM AC82 V1.0", "6ES7 312-5AC82-0AB0",
     "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 6 Ko; 0,6 ms/Kinst.; DI10/DO6 int\xE9" "gr\xE9" "e; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x82432531, 0x00000004, 0x000A7EFB}, // 155
    {0x00141476, "CPU 312 IFM AC82 V1.1", "6ES7 312-5AC82-0AB0",
     "Arbeitsspeicher 6KB; 0,6ms/kAW; DI10/DO6 integriert; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen; Firmware V1.1",
     "6 KB work memory; 0.6 ms/kAW; DI10/DO6 integrated; MPI connection; single-tier configuration up to 8 modules; firmware V1.1",
     "M\xE9" "moire de travail 6 Ko; 0,6 ms/Kinst.; DI10/DO6 int\xE9" "gr\xE9" "e; port MPI; pour configuration simple jusqu'\xE0" " 8 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x82432531, 0x00000004, 0x000A7EFB}, // 156
    {0x001413A0, "CPU 313", "6ES7 313-1AD0?-0AB0",
     "Zentralbaugruppen CPU 313 in allen Ausgabest\xE4" "nden",
     "CPU 313 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 313, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 157
    {0x00141004, "CPU 313 A00", "6ES7 313-1AD00-0AB0",
     "Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "12 KB work memory; 0.6 ms/kAW; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00443131, 0x00000004, 0x000A3EFB}, // 158
    {0x00141163, "CPU 313 A01", "6ES7 313-1AD01-0AB0",
     "Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "12 KB work memory; 0.6 ms/kAW; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01443131, 0x00000004, 0x000A3EFB}, // 159
    {0x001412E3, "CPU 313 A02", "6ES7 313-1AD02-0AB0",
     "Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "12 KB work memory; 0.6 ms/kAW; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02443131, 0x00000004, 0x000A7EFB}, // 160
    {0x0014137F, "CPU 313 A03 V1.0", "6ES7 313-1AD03-0AB0",
     "Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen",
     "12 KB work memory; 0.6 ms/kAW; MPI connection; single-tier configuration up to 8 modules",
     "M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; pour configuration simple jusqu'\xE0" " 8 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03443131, 0x00000004, 0x000A7EFB}, // 161
    {0x00141477, "CPU 313 A03 V1.1", "6ES7 313-1AD03-0AB0",
     "Arbeitsspeicher 12KB; 0,6ms/kAW; MPI-Anschlu\xDF" "; einzeiliger Aufbau bis 8 Baugruppen; Firmware V1.1",
     "12 KB work memory; 0.6 ms/kAW; MPI connection; single-tier configuration up to 8 modules; firmware V1.1",
     "M\xE9" "moire de travail 12 Ko; 0,6 ms/Kinst.; port MPI; pour configuration simple jusqu'\xE0" " 8 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03443131, 0x00000004, 0x000A7EFB}, // 162
    {0x001413A1, "CPU 314", "6ES7 313-1AD0?-0AB0",
     "Zentralbaugruppen CPU 314 in allen Ausgabest\xE4" "nden",
     "CPU 314 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 314, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000004, 0x00000000}, // 163
    {0x00141005, "CPU 314 AE01", "6ES7 314-1AE01-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01454131, 0x00000004, 0x000A3EFB}, // 164
    {0x00141164, "CPU 314 AE02", "6ES7 314-1AE02-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02454131, 0x00000004, 0x000A3EFB}, // 165
    {0x001412E4, "CPU 314 AE03", "6ES7 314-1AE03-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03454131, 0x00000004, 0x000A7EFB}, // 166
    {0x00141380, "CPU 314 AE04", "6ES7 314-1AE04-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x04454131, 0x00000004, 0x000A7EFB}, // 167
    {0x00141387, "CPU 314 AE83", "6ES7 314-1AE83-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x83454131, 0x00000004, 0x000A7EFB}, // 168
    {0x001413F1, "CPU 314 AE84 V1.0", "6ES7 314-1AE84-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x84454131, 0x00000004, 0x000A7EFB}, // 169
    {0x00141479, "CPU 314 AE84 V1.1", "6ES7 314-1AE84-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "24 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x84454131, 0x00000004, 0x000A7EFB}, // 170
    {0x001413A2, "CPU 314 IFM", "6ES7 313-5AE0?-0AB0",
     "Zentralbaugruppen CPU 314 IFM in allen Ausgabest\xE4" "nden",
     "CPU 314 IFM central processing units, all versions",
     "Unit\xE9" "s centrales CPU 314 IFM, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 171
    {0x00141006, "CPU 314 IFM AE00", "6ES7 314-5AE00-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00454531, 0x00000004, 0x000A3EFB}, // 172
    {0x00141168, "CPU 314 IFM AE01", "6ES7 314-5AE01-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01454531, 0x00000004, 0x000A3EFB}, // 173
    {0x001412E5, "CPU 314 IFM AE02", "6ES7 314-5AE02-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02454531, 0x00000004, 0x000A7EFB}, // 174
    {0x00141381, "CPU 314 IFM AE03 V1.0", "6ES7 314-5AE03-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03454531, 0x00000004, 0x000A7EFB}, // 175
    {0x0014147A, "CPU 314 IFM AE03 V1.1", "6ES7 314-5AE03-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen; Firmware V1.1",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules; firmware V1.1",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03454531, 0x00000004, 0x000A7EFB}, // 176
    {0x00141388, "CPU 314 IFM AE82", "6ES7 314-5AE82-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x82454531, 0x00000004, 0x000A7EFB}, // 177
    {0x001413F2, "CPU 314 IFM AE83 V1.0", "6ES7 314-5AE83-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x83454531, 0x00000004, 0x000A7EFB}, // 178
    {0x0014147B, "CPU 314 IFM AE83 V1.1", "6ES7 314-5AE83-0AB0",
     "Arbeitsspeicher 24KB; 0,3ms/kAW; DI20/DO16/AI4/AO1 integriert; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 31 Baugruppen; Firmware V1.1",
     "24 KB work memory; 0.3 ms/kAW; DI20/DO16/AI4/AO1 integrated; MPI connection; multi-tier configuration up to 31 modules; firmware V1.1",
     "M\xE9" "moire de travail 24 Ko; 0,3 ms/Kinst.; DI20/DO16/AI4/AO1 int\xE9" "gr\xE9" "e; port MPI; pour configuration multiple jusqu'\xE0" " 31 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x83454531, 0x00000004, 0x000A7EFB}, // 179
    {0x001413A3, "CPU 315", "6ES7 315-1AD0?-0AB0",
     "Zentralbaugruppen CPU 315 in allen Ausgabest\xE4" "nden",
     "CPU 315 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 315, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 180
    {0x00141007, "CPU 315 AF00", "6ES7 315-1AF00-0AB0",
     "Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "48 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00465131, 0x00000004, 0x000A3EFB}, // 181
    {0x00141165, "CPU 315 AF01", "6ES7 315-1AF01-0AB0",
     "Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "48 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x01465131, 0x00000004, 0x000A3EFB}, // 182
    {0x001412E6, "CPU 315 AF02", "6ES7 315-1AF02-0AB0",
     "Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "48 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02465131, 0x00000004, 0x000A7EFB}, // 183
    {0x00141382, "CPU 315 AF03 V1.0", "6ES7 315-1AF03-0AB0",
     "Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "48 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03465131, 0x00000004, 0x000A7EFB}, // 184
    {0x0014147D, "CPU 315 AF03 V1.1", "6ES7 315-1AF03-0AB0",
     "Arbeitsspeicher 48KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "48 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 48 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x03465131, 0x00000004, 0x000A7EFB}, // 185
    {0x001413A4, "CPU 315 2 DP", "6ES7 315-2AF~0AB0",
     "Zentralbaugruppen CPU 315 2 DP in allen Ausgabest\xE4" "nden",
     "CPU 315 2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 315 2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 186
    {0x00141008, "CPU 315 2 DP AF00", "6ES7 315-2AF00-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x00465231, 0x00000004, 0x000A3EFB}, // 187
    {0x00141166, "CPU 315 2 DP AF01", "6ES7 315-2AF01-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x01465231, 0x00000004, 0x000A3EFB}, // 188
    {0x001412E7, "CPU 315 2 DP AF02", "6ES7 315-2AF02-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x02465231, 0x00000004, 0x000A7EFB}, // 189
    {0x00141383, "CPU 315 2 DP AF03 V1.0", "6ES7 315-2AF03-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x03465231, 0x00000004, 0x000A7EFB}, // 190
    {0x0014147E, "CPU 315 2 DP AF03 V1.1", "6ES7 315-2AF03-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x03465231, 0x00000004, 0x000A7EFB}, // 191
    {0x00141389, "CPU 315 2 DP AF82", "6ES7 315-2AF82-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x82465231, 0x00000004, 0x000A7EFB}, // 192
    {0x001413F3, "CPU 315 2 DP AF83 V1.0", "6ES7 315-2AF83-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x83465231, 0x00000004, 0x000A7EFB}, // 193
    {0x0014147F, "CPU 315 2 DP AF83 V1.1", "6ES7 315-2AF83-0AB0",
     "Arbeitsspeicher 64KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "64 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 64 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x83465231, 0x00000004, 0x000A7EFB}, // 194
    {0x001413A5, "CPU 316", "6ES7 316-1AG0?-0AB0",
     "Zentralbaugruppen CPU 316 in allen Ausgabest\xE4" "nden",
     "CPU 316 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 316, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 195
    {0x0014132E, "CPU 316 AG00", "6ES7 316-1AG00-0AB0",
     "Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "128 KB work memory; 0.3 ms/kAW; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00476131, 0x00000004, 0x000A7EFB}, // 196
    {0x001413A6, "CPU 316 2 DP", "6ES7 316-2AG0?-0AB0",
     "Zentralbaugruppen CPU 316 2 DP in allen Ausgabest\xE4" "nden",
     "CPU 316 2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 316 2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 197
    {0x00141385, "CPU 316 2 DP AG00 V1.0", "6ES7 316-2AG00-0AB0",
     "Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x00476231, 0x00000004, 0x000A7EFB}, // 198
    {0x00141480, "CPU 316 2 DP AG00 V1.1", "6ES7 316-2AG00-0AB0",
     "Arbeitsspeicher 128KB; 0,3ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "128 KB work memory; 0.3 ms/kAW; MPI connection; DP interface; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 128 Ko; 0,3 ms/Kinst.; port MPI; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x00476231, 0x00000004, 0x000A7EFB}, // 199
    {0x001413A7, "CPU 318 2 DP", "6ES7 318-2AJ0?-0AB0",
     "Zentralbaugruppen CPU 318 2 DP in allen Ausgabest\xE4" "nden",
     "CPU 318 2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 318 2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 200
    {0x00141350, "CPU 318 2 DP AJ00 V1.0", "6ES7 318-2AJ00-0AB0",
     "Arbeitsspeicher 512KB; 0,1ms/kAW; MPI/DP-Schnittstelle; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen",
     "512 KB work memory; 0.1 ms/kAW; MPI/DP interface; DP interface; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 512 Ko; 0,1 ms/Kinst.; interface MPI/DP; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00001F04, 0x004A8231, 0x00021C8C, 0x00086273}, // 201
    {0x00141481, "CPU 318 2 DP AJ00 V1.1", "6ES7 318-2AJ00-0AB0",
     "Arbeitsspeicher 512KB; 0,1ms/kAW; MPI/DP-Schnittstelle; DP-Schnittstelle; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "512 KB work memory; 0.1 ms/kAW; MPI/DP interface; DP interface; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 512 Ko; 0,1 ms/Kinst.; interface MPI/DP; interface DP; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00001F04, 0x004A8231, 0x00021C8C, 0x00086273}, // 202
    {0x001413A9, "CPU 614", "6ES7 614-1AH0?-0AB3",
     "Zentralbaugruppen CPU 614 in allen Ausgabest\xE4" "nden",
     "CPU 614 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 614, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 203
    {0x0014106B, "CPU 614 AH00", "6ES7 614-1AH00-0AB3",
     "Arbeitsspeicher 1MB; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "1 MB work memory; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 1 Mo; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00000000, 0x00000004, 0x000A3EFB}, // 204
    {0x00141167, "CPU 614 AH01", "6ES7 614-1AH01-0AB3",
     "Arbeitsspeicher 1MB; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "1 MB work memory; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 1 Mo; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x00000000, 0x00000004, 0x000A3EFB}, // 205
    {0x001412E9, "CPU 614 AH02", "6ES7 614-1AH02-0AB3",
     "Arbeitsspeicher 1MB; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "1 MB work memory; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 1 Mo; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x02484161, 0x00000004, 0x000A7EFB}, // 206
    {0x00141384, "CPU 614 AH03 V1.0", "6ES7 614-1AH03-0AB3",
     "Arbeitsspeicher 1MB; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen",
     "1 MB work memory; MPI connection; multi-tier configuration up to 32 modules",
     "M\xE9" "moire de travail 1 Mo; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03484161, 0x00000004, 0x000A7EFB}, // 207
    {0x00141482, "CPU 614 AH03 V1.1", "6ES7 614-1AH03-0AB3",
     "Arbeitsspeicher 1MB; MPI-Anschlu\xDF" "; mehrzeiliger Aufbau bis 32 Baugruppen; Firmware V1.1",
     "1 MB work memory; MPI connection; multi-tier configuration up to 32 modules; firmware V1.1",
     "M\xE9" "moire de travail 1 Mo; port MPI; pour configuration multiple jusqu'\xE0" " 32 modules; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00000004, 0x03484161, 0x00000004, 0x000A7EFB}, // 208
    {0x001410FB, "SM-300", "6ES7 32?-1??0?-0AA0",
     "Signalbaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 signal modules",
     "Modules de signaux SIMATIC S7-300",
     "S7HK32BX", 0x0001B187, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 209
    {0x00141089, "DO-300", "6ES7 322-???~????",
     "Digitalausgabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 digital output modules",
     "Modules de sorties TOR SIMATIC S7-300",
     "S7HK32BX", 0x0001B187, 0x80000048, 0x00000000, 0x00000000, 0x00000000}, // 210
    {0x001410E9, "DO 16xAC 120V/0,5A", "6ES7 322-1EH01-0AA0",
     "Digitalausgabebaugr. DO 16xAC 120V/0,5A, Wurzelung 8",
     "Digital output module DO 16xAC 120V/0,5A, grouping 8",
     "Module de sorties TOR DO 16xAC 120V/0,5A, par groupes de 8",
     "S7HK32BX", 0x0001B187, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 211
    {0x001410B6, "DO 16xDC 24V/0,5A", "6ES7 322-1BH01-0AA0",
     "Digitalausgabebaugr. DO 16xDC 24V/0,5A, Wurzelung 16",
     "Digital output module DO 16xDC 24V/0,5A, grouping 16",
     "Module de sorties TOR DO 16xDC 24V/0,5A, par groupes de 16",
     "S7HK32BX", 0x0001B187, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 212
    {0x00141087, "DI-300", "6ES7 321-???~????",
     "Digitaleingabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 digital input modules",
     "Modules d'entr\xE9" "es TOR SIMATIC S7-300",
     "S7HK32AX", 0x0001B185, 0x80000028, 0x00000000, 0x00000000, 0x00000000}, // 213
    {0x001410E7, "DI16xAC120V", "6ES7 321-1EH01-0AA0",
     "Digitaleingabebaugr. DI16xAC120V, Wurzelung 8",
     "Digital input module DI16xAC120V, grouping 8",
     "Module d'entr\xE9" "es TOR DI16xAC120V, par groupes de 8",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 214
    {0x0014100B, "DI16xAC120V", "6ES7 321-1EH00-0AA0",
     "Digitaleingabebaugr. DI16xAC120V, Wurzelung 8",
     "Digital input module DI16xAC120V, grouping 8",
     "Module d'entr\xE9" "es TOR DI16xAC120V, par groupes de 8",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 215
    {0x00141358, "DI16xDC24V", "6ES7 321-1BH80-0AA0",
     "Digitaleingabebaugr. DI16xDC24V, Wurzelung 16",
     "Digital input module DI16xDC24V, grouping 16",
     "Module d'entr\xE9" "es TOR DI16xDC24V, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 216
    {0x001410B4, "DI16xDC24V", "6ES7 321-1BH02-0AA0",
     "Digitaleingabebaugr. DI16xDC24V, Wurzelung 16",
     "Digital input module DI16xDC24V, grouping 16",
     "Module d'entr\xE9" "es TOR DI16xDC24V, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 217
    {0x001412ED, "DI16xDC24V", "6ES7 321-1BH82-0AA0",
     "Digitaleingabebaugr. DI16xDC24V, Wurzelung 16",
     "Digital input module DI16xDC24V, grouping 16",
     "Module d'entr\xE9" "es TOR DI16xDC24V, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 218
    {0x001410E6, "DI16xDC24V", "6ES7 321-1BH50-0AA0",
     "Digitaleingabebaugr. DI16xDC24V, Wurzelung 16",
     "Digital input module DI16xDC24V, grouping 16",
     "Module d'entr\xE9" "es TOR DI16xDC24V, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 219
    {0x00141009, "DI16xDC24V", "6ES7 321-1BH00-0AA0",
     "Digitaleingabebaugr. DI16 24V, Wurzelung 16, nicht f\xFC" "r Aufbau mit aktiven Busmodulen",
     "Digital input module DI16 24 V, grouping 16, not for configuration with active bus submodules",
     "Module de 16 entr\xE9" "es TOR,  24 V, par groupes de 16, pas pr\xE9" "vue pour une configuration avec modules de bus activ\xE9" "s",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 220
    {0x0014100D, "DI16xDC24V, Alarm", "6ES7 321-7BH00-0AB0",
     "Digitaleingabebaugr. DI16xDC24V, Alarm, Wurzelung 16",
     "Digital input module DI16xDC24V, Alarm, grouping 16",
     "Module d'entr\xE9" "es TOR DI16xDC24V, Alarm, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 221
    {0x0014133B, "DI32xAC120V", "6ES7 321-1EL00-0AA0",
     "Digitaleingabebaugr. DI32xAC120V, Wurzelung 8",
     "Digital input module DI32xAC120V, grouping 8",
     "Module d'entr\xE9" "es TOR DI32xAC120V, par groupes de 8",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 222
    {0x001413F4, "DI32xDC24V", "6ES7 321-1BL80-0AA0",
     "Digitaleingabebaugr. DI32xDC24V, Wurzelung 16",
     "Digital input module DI32xDC24V, grouping 16",
     "Module d'entr\xE9" "es TOR DI32xDC24V, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 223
    {0x0014100A, "DI32xDC24V", "6ES7 321-1BL00-0AA0",
     "Digitaleingabebaugr. DI32xDC24V, Wurzelung 16",
     "Digital input module DI32xDC24V, grouping 16",
     "Module d'entr\xE9" "es TOR DI32xDC24V, par groupes de 16",
     "S7HK32AX", 0x0001B185, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 224
    {0x0014100E, "DI4xNAMUR, Ex", "6ES7 321-7RD00-0AB0",
     "Digitaleingabebaugr. DI4xNAMUR, Ex, eigensicher, Wurzelung 1",
     "Digital input module DI4xNAMUR, Ex, intrinsically safe, grouping 1",
     "Module d'entr\xE9" "es TOR DI4xNAMUR, Ex, de s\xE9" "curit\xE9" " intrins\xE8" "que, par groupes de 1",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 225
    {0x001412F2, "DI8xAC120/230V", "6ES7 321-1FF81-0AA0",
     "Digitaleingabebaugr. DI8xAC120/230V, Wurzelung 2",
     "Digital input module DI8xAC120/230V, grouping 2",
     "Module d'entr\xE9" "es TOR DI8xAC120/230V, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 226
    {0x001410E8, "DI8xAC230V", "6ES7 321-1FF01-0AA0",
     "Digitaleingabebaugr. DI8xAC230V, Wurzelung 2",
     "Digital input module DI8xAC230V, grouping 2",
     "Module d'entr\xE9" "es TOR DI8xAC230V, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 227
    {0x0014100C, "DI8xAC230V", "6ES7 321-1FF00-0AA0",
     "Digitaleingabebaugr. DI8xAC230V, Wurzelung 2",
     "Digital input module DI8xAC230V, grouping 2",
     "Module d'entr\xE9" "es TOR DI8xAC230V, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 228
    {0x00141089, "DO-300", "6ES7 322-???~????",
     "Digitalausgabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 digital output modules",
     "Modules de sorties TOR SIMATIC S7-300",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 229
    {0x001410E9, "DO16xAC120V/0.5A", "6ES7 322-1EH01-0AA0",
     "Digitalausgabebaugr. DO16xAC120V/0.5A, Wurzelung 8",
     "Digital output module DO16xAC120V/0.5A, grouping 8",
     "Module de sorties TOR DO16xAC120V/0.5A, par groupes de 8",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 230
    {0x00141012, "DO16xAC120V/0.5A", "6ES7 322-1EH00-0AA0",
     "Digitalausgabebaugr. DO16xAC120V/0.5A, Wurzelung 8",
     "Digital output module DO16xAC120V/0.5A, grouping 8",
     "Module de sorties TOR DO16xAC120V/0.5A, par groupes de 8",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 231
    {0x001410B6, "DO16xDC24V/0.5A", "6ES7 322-1BH01-0AA0",
     "Digitalausgabebaugr. DO16xDC24V/0.5A, Wurzelung 16",
     "Digital output module DO16xDC24V/0.5A, grouping 16",
     "Module de sorties TOR DO16xDC24V/0.5A, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 232
    {0x001412EE, "DO16xDC24V/0.5A", "6ES7 322-1BH81-0AA0",
     "Digitalausgabebaugr. DO16xDC24V/0.5A, Wurzelung 16",
     "Digital output module DO16xDC24V/0.5A, grouping 16",
     "Module de sorties TOR DO16xDC24V/0.5A, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 233
    {0x00141010, "DO16xDC24V/0.5A", "6ES7 322-1BH00-0AA0",
     "Digitalausgabebaugr. DO16xDC24V/0.5A, Wurzelung 16",
     "Digital output module DO16xDC24V/0.5A, grouping 16",
     "Module de sorties TOR DO16xDC24V/0.5A, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 234
    {0x00141016, "DO16xRelais", "6ES7 322-1HH00-0AA0",
     "Digitalausgabebaugr. DO16xRelais, Wurzelung 4",
     "Digital output module DO16xRelais, grouping 4",
     "Module de sorties TOR DO16xRelais, par groupes de 4",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 235
    {0x0014133C, "DO32xAC120V/1A", "6ES7 322-1EL00-0AA0",
     "Digitalausgabebaugr. DO32xAC120V/1A, Wurzelung 8",
     "Digital output module DO32xAC120V/1A, grouping 8",
     "Module de sorties TOR DO32xAC120V/1A, par groupes de 8",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 236
    {0x00141011, "DO32xDC24V/0.5A", "6ES7 322-1BL00-0AA0",
     "Digitalausgabebaugr. DO32xDC24V/0.5A, Wurzelung 16",
     "Digital output module DO32xDC24V/0.5A, grouping 16",
     "Module de sorties TOR DO32xDC24V/0.5A, par groupes de 16",
     "S7HK32BX", 0x0001B187, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 237
    {0x00141017, "DO4xDC15V/20mA, Ex", "6ES7 322-5RD00-0AB0",
     "Digitalausgabebaugr. DO4xDC15V/20mA, Ex, eigensicher, Wurzelung 1",
     "Digital output module DO4xDC15V/20mA, Ex, intrinsically safe, grouping 1",
     "Module de sorties TOR DO4xDC15V/20mA, Ex, de s\xE9" "curit\xE9" " intrins\xE8" "que, par groupes de 1",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 238
    {0x00141018, "DO4xDC24V/10mA, Ex", "6ES7 322-5SD00-0AB0",
     "Digitalausgabebaugr. DO4xDC24V/10mA, Ex, eigensicher, Wurzelung 1",
     "Digital output module DO4xDC24V/10mA, Ex, intrinsically safe, grouping 1",
     "Module de sorties TOR DO4xDC24V/10mA, Ex, de s\xE9" "curit\xE9" " intrins\xE8" "que, par groupes de 1",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 239
    {0x001412F4, "DO8xAC120/230V/1A", "6ES7 322-1FF81-0AA0",
     "Digitalausgabebaugr. DO8xAC120/230V/1A, Wurzelung 2",
     "Digital output module DO8xAC120/230V/1A, grouping 2",
     "Module de sorties TOR DO8xAC120/230V/1A, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 240
    {0x00141013, "DO8xAC230V/2A", "6ES7 322-1FF00-0AA0",
     "Digitalausgabebaugr. DO8xAC230V/2A, Wurzelung 2",
     "Digital output module DO8xAC230V/2A, grouping 2",
     "Module de sorties TOR DO8xAC230V/2A, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 241
    {0x00141014, "DO8xAC230V/2A", "6ES7 322-1FF01-0AA0",
     "Digitalausgabebaugr. DO8xAC230V/2A, Wurzelung 2",
     "Digital output module DO8xAC230V/2A, grouping 2",
     "Module de sorties TOR DO8xAC230V/2A, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 242
    {0x00141019, "DO8xDC24V/0,5A, Diagnose", "6ES7 322-8BF00-0AB0",
     "Digitalausgabebaugr. DO8xDC24V/0,5A, Diagnose, Wurzelung 2",
     "Digital output module DO8xDC24V/0,5A, Diagnose, grouping 2",
     "Module de sorties TOR DO8xDC24V/0,5A, Diagnose, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 243
    {0x001410B5, "DO8xDC24V/2A", "6ES7 322-1BF01-0AA0",
     "Digitalausgabebaugr. DO8xDC24V/2A, Wurzelung 2",
     "Digital output module DO8xDC24V/2A, grouping 2",
     "Module de sorties TOR DO8xDC24V/2A, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 244
    {0x0014100F, "DO8xDC24V/2A", "6ES7 322-1BF00-0AA0",
     "Digitalausgabebaugr. DO8xDC24V/2A, Wurzelung 2",
     "Digital output module DO8xDC24V/2A, grouping 2",
     "Module de sorties TOR DO8xDC24V/2A, par groupes de 2",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 245
    {0x001410B7, "DO8xRelais", "6ES7 322-1HF01-0AA0",
     "Digitalausgabebaugr. DO8xRelais, Wurzelung 4",
     "Digital output module DO8xRelais, grouping 4",
     "Module de sorties TOR DO8xRelais, par groupes de 4",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 246
    {0x00141015, "DO8xRelais", "6ES7 322-1HF00-0AA0",
     "Digitalausgabebaugr. DO8xRelais, Wurzelung 4",
     "Digital output module DO8xRelais, grouping 4",
     "Module de sorties TOR DO8xRelais, par groupes de 4",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 247
    {0x00141359, "DO8xRelais AC 230V/8A", "6ES7 322-1HF80-0AA0",
     "Digitalausgabebaugr. DO8xRelais AC 230V/8A, Wurzelung 4",
     "Digital output module DO8xRelais AC 230V/8A, grouping 4",
     "Module de sorties TOR DO8xRelais AC 230V/8A, par groupes de 4",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 248
    {0x00141362, "DO8xRelais", "6ES7 322-1HF00-0AA0",
     "Digitalausgabebaugr. DO8xRelais, Wurzelung 4",
     "Digital output module DO8xRelais, grouping 4",
     "Module de sorties TOR DO8xRelais, par groupes de 4",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 249
    {0x00141088, "DI/DO-300", "6ES7 323-???~????",
     "Digitalein-/ausgabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 digital input/output modules",
     "Modules d'entr\xE9" "es/sorties TOR SIMATIC S7-300",
     "S7HK31AX", 0x0001B07D, 0x80000068, 0x00000000, 0x00000000, 0x00000000}, // 250
    {0x0014101B, "DI/O 16x24V/0.5A", "6ES7 323-1BL00-0AA0",
     "Digitalein-/ausgabebaugr. DI/O 16x24V/0.5A",
     "Digital input/output module DI/O 16x24V/0.5A",
     "Module d'entr\xE9" "es/sorties TOR DI/O 16x24V/0.5A",
     "S7HK31AX", 0x0001B07D, 0x00000068, 0x00000000, 0x00000000, 0x00000000}, // 251
    {0x0014101A, "DI8/DO8x24V/0.5A", "6ES7 323-1BH00-0AA0",
     "Digitalein-/ausgabebaugr. DI8/DO8x24V/0.5A",
     "Digital input/output module DI8/DO8x24V/0.5A",
     "Module d'entr\xE9" "es/sorties TOR DI8/DO8x24V/0.5A",
     "S7HK31AX", 0x0001B07D, 0x00000068, 0x00000000, 0x00000000, 0x00000000}, // 252
    {0x0014135A, "DI8/DO8xDC24V/0.5A", "6ES7 323-1BH80-0AA0",
     "Digitalein-/ausgabebaugr. DI8/DO8xDC24V/0.5A",
     "Digital input/output module DI8/DO8xDC24V/0.5A",
     "Module d'entr\xE9" "es/sorties TOR DI8/DO8xDC24V/0.5A",
     "S7HK31AX", 0x0001B07D, 0x00000068, 0x00000000, 0x00000000, 0x00000000}, // 253
    {0x00141082, "AI-300", "6ES7 322-???~????",
     "Analogeingabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 analog input modules",
     "Modules d'entr\xE9" "es analogiques SIMATIC S7-300",
     "S7HK32BX", 0x0001B187, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 254
    {0x001412F0, "AI2x12Bit", "6ES7 331-7KB82-0AB0",
     "Analogeingabebaugr. AI2x12Bit",
     "Analog input module AI2x12Bit",
     "Module d'entr\xE9" "es analogiques AI2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 255
    {0x001410EA, "AI2x12Bit", "6ES7 331-7KB02-0AB0",
     "Analogeingabebaugr. AI2x12Bit",
     "Analog input module AI2x12Bit",
     "Module d'entr\xE9" "es analogiques AI2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 256
    {0x0014101C, "AI2x12Bit", "6ES7 331-7KB81-0AB0",
     "Analogeingabebaugr. AI2x12Bit",
     "Analog input module AI2x12Bit",
     "Module d'entr\xE9" "es analogiques AI2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 257
    {0x00111111, "AI2x12Bit", "6ES7 331-7KB01-0AB0",
     "Analogeingabebaugr. AI2x12Bit",
     "Analog input module AI2x12Bit",
     "Module d'entr\xE9" "es analogiques AI2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 258
    {0x00111112, "AI2x12Bit", "6ES7 331-7KB00-0AB0",
     "Analogeingabebaugr. AI2x12Bit",
     "Analog input module AI2x12Bit",
     "Module d'entr\xE9" "es analogiques AI2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 259
    {0x0014101E, "AI4x0/4...20mA, Ex", "6ES7 331-7RD00-0AB0",
     "Analogeingabebaugr. AI4x0/4...20mA, Ex, eigensicher",
     "Analog input module AI4x0/4...20mA, Ex, intrinsically safe",
     "Module d'entr\xE9" "es analogiques AI4x0/4...20mA, Ex, de s\xE9" "curit\xE9" " intrins\xE8" "que",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 260
    {0x001410EB, "AI8x12Bit", "6ES7 331-7KF02-0AB0",
     "Analogeingabebaugr. AI8x12Bit",
     "Analog input module AI8x12Bit",
     "Module d'entr\xE9" "es analogiques AI8x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 261
    {0x0014101D, "AI8x12Bit", "6ES7 331-7KF01-0AB0",
     "Analogeingabebaugr. AI8x12Bit",
     "Analog input module AI8x12Bit",
     "Module d'entr\xE9" "es analogiques AI8x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 262
    {0x00111113, "AI8x12Bit", "6ES7 331-7KF00-0AB0",
     "Analogeingabebaugr. AI8x12Bit",
     "Analog input module AI8x12Bit",
     "Module d'entr\xE9" "es analogiques AI8x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 263
    {0x00111114, "AI8x13Bit", "6ES7 331-1KF00-0AB0",
     "Analogeingabebaugr. AI8x13Bit",
     "Analog input module AI8x13Bit",
     "Module d'entr\xE9" "es analogiques AI8x13Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 264
    {0x0014133E, "AI8x16Bit", "6ES7 331-7NF10-0AB0",
     "Analogeingabebaugr. AI8x16Bit",
     "Analog input module AI8x16Bit",
     "Module d'entr\xE9" "es analogiques AI8x16Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 265
    {0x00111115, "AI8x16Bit", "6ES7 331-7NF00-0AB0",
     "Analogeingabebaugr. AI8x16Bit",
     "Analog input module AI8x16Bit",
     "Module d'entr\xE9" "es analogiques AI8x16Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 266
    {0x00111116, "AI8xRTD", "6ES7 331-7PF00-0AB0",
     "Analogeingabebaugr. AI8xRTD",
     "Analog input module AI8xRTD",
     "Module d'entr\xE9" "es analogiques AI8xRTD",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 267
    {0x00111117, "AI8xTC", "6ES7 331-7PF10-0AB0",
     "Analogeingabebaugr. AI8xTC",
     "Analog input module AI8xTC",
     "Module d'entr\xE9" "es analogiques AI8xTC",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 268
    {0x0014101F, "AI8xTC/4xRTD,Ex", "6ES7 331-7SF00-0AB0",
     "Analogeingabebaugr. AI8xTC/4xRTD,Ex, eigensicher",
     "Analog input module AI8xTC/4xRTD,Ex, intrinsically safe",
     "Module d'entr\xE9" "es analogiques AI8xTC/4xRTD,Ex, de s\xE9" "curit\xE9" " intrins\xE8" "que",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 269
    {0x00141084, "AI/AO-300", "6ES7 322-???~????",
     "Analogein-/ausgabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 analog input/output modules",
     "Modules d'entr\xE9" "es/sorties analogiques SIMATIC S7-300",
     "S7HK32BX", 0x0001B187, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 270
    {0x001412BE, "AI4/AO2", "6ES7 334-0KE00-0AB0",
     "Analogein-/ausgabebaugr. AI4/AO2",
     "Analog input/output module AI4/AO2",
     "Module d'entr\xE9" "es/sorties analogiques AI4/AO2",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 271
    {0x0014135B, "AI4/AO2x12Bit", "6ES7 334-0KE80-0AB0",
     "Analogein-/ausgabebaugr. AI4/AO2x12Bit",
     "Analog input/output module AI4/AO2x12Bit",
     "Module d'entr\xE9" "es/sorties analogiques AI4/AO2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 272
    {0x00141023, "AI4/AO2x8/8Bit", "6ES7 334-0CE00-0AA0",
     "Analogein-/ausgabebaugr. AI4/AO2x8/8Bit",
     "Analog input/output module AI4/AO2x8/8Bit",
     "Module d'entr\xE9" "es/sorties analogiques AI4/AO2x8/8Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 273
    {0x001410EE, "AI4/AO2x8/8Bit", "6ES7 334-0CE01-0AA0",
     "Analogein-/ausgabebaugr. AI4/AO2x8/8Bit",
     "Analog input/output module AI4/AO2x8/8Bit",
     "Module d'entr\xE9" "es/sorties analogiques AI4/AO2x8/8Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 274
    {0x00141024, "AI4/AO4x14/12Bit", "6ES7 335-7HG00-0AB0",
     "Analogein-/ausgabebaugr. AI4/AO4x14/12Bit",
     "Analog input/output module AI4/AO4x14/12Bit",
     "Module d'entr\xE9" "es/sorties analogiques AI4/AO4x14/12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 275
    {0x001411A4, "AI4/AO4x14/12Bit", "6ES7 335-7HG01-0AB0",
     "Analogein-/ausgabebaugr. AI4/AO4x14/12Bit",
     "Analog input/output module AI4/AO4x14/12Bit",
     "Module d'entr\xE9" "es/sorties analogiques AI4/AO4x14/12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 276
    {0x00141085, "AO-300", "6ES7 322-???~????",
     "Analogausgabebaugruppen der SIMATIC S7-300",
     "SIMATIC S7-300 analog output modules",
     "Modules de sorties analogiques SIMATIC S7-300",
     "S7HK32BX", 0x0001B187, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 277
    {0x00141020, "AO2x12Bit", "6ES7 332-5HB00-0AB0",
     "Analogausgabebaugr. AO2x12Bit",
     "Analog output module AO2x12Bit",
     "Module de sorties analogiques AO2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 278
    {0x001412F1, "AO2x12Bit", "6ES7 332-5HB81-0AB0",
     "Analogausgabebaugr. AO2x12Bit",
     "Analog output module AO2x12Bit",
     "Module de sorties analogiques AO2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 279
    {0x001410EC, "AO2x12Bit", "6ES7 332-5HB01-0AB0",
     "Analogausgabebaugr. AO2x12Bit",
     "Analog output module AO2x12Bit",
     "Module de sorties analogiques AO2x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 280
    {0x00141022, "AO4x0/4...20mA,Ex", "6ES7 332-5RD00-0AB0",
     "Analogausgabebaugr. AO4x0/4...20mA,Ex, eigensicher",
     "Analog output module AO4x0/4...20mA,Ex, intrinsically safe",
     "Module de sorties analogiques AO4x0/4...20mA,Ex, de s\xE9" "curit\xE9" " intrins\xE8" "que",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 281
    {0x00141021, "AO4x12Bit", "6ES7 332-5HD00-0AB0",
     "Analogausgabebaugr. AO4x12Bit",
     "Analog output module AO4x12Bit",
     "Module de sorties analogiques AO4x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 282
    {0x001410ED, "AO4x12Bit", "6ES7 332-5HD01-0AB0",
     "Analogausgabebaugr. AO4x12Bit",
     "Analog output module AO4x12Bit",
     "Module de sorties analogiques AO4x12Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 283
    {0x0014133D, "AO4x16Bit", "6ES7 332-7ND00-0AB0",
     "Analogausgabebaugr. AO4x16Bit",
     "Analog output module AO4x16Bit",
     "Module de sorties analogiques AO4x16Bit",
     "S7HK31AX", 0x0001B07D, 0x80000030, 0x00000000, 0x00000000, 0x00000000}, // 284
    {0x0014109A, "S7-400", "6ES7 ?~???~????",
     "Baugruppen der SIMATIC S7-400 (zentraler Aufbau)",
     "SIMATIC S7-400 modules (central rack)",
     "Modules pour SIMATIC S7-400 (configuration centralis\xE9" "e)",
     "S7HK30AX", 0x0001B181, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 285
    {0x001410B1, "RACK-400", "6ES7 ?~???~0AA0",
     "Baugruppentr\xE4" "ger der SIMATIC S7-400",
     "SIMATIC S7-400 racks",
     "Ch\xE2" "ssis SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000002, 0x00000000, 0x00000000, 0x00000000}, // 286
    {0x00141032, "UR1", "6ES7 400-1TA00-0AA0",
     "Universal-Rack, 18 Einbaupl\xE4" "tze, nicht geeignet f\xFC" "r redundant betriebene Stromversorgungsbaugruppen",
     "Universal rack, 18 slots, not suitable for redundant power supply modules",
     "Ch\xE2" "ssis universel, 18 emplacements, ne peut \xEA" "tre utilis\xE9" " avec modules d'alimentation redondants",
     "S7HK31AX", 0x0001B07D, 0x00000002, 0x00000000, 0x00000000, 0x00000000}, // 287
    {0x001412DC, "UR1", "6ES7 400-1TA01-0AA0",
     "Universal-Rack, 18 Einbaupl\xE4" "tze, f\xFC" "r zentralen und dezentralen Aufbau",
     "Universal rack, 18 slots, for central and expansion racks",
     "Ch\xE2" "ssis universel, 18 emplacements, pour configuration centralis\xE9" "e et d'extension",
     "S7HK31AX", 0x0001B07D, 0x00000002, 0x00000000, 0x00000000, 0x00000000}, // 288
    {0x00141031, "UR2", "6ES7 400-1JA00-0AA0",
     "Universal-Rack, 9 Einbaupl\xE4" "tze, f\xFC" "r zentralen und dezentralen Aufbau",
     "Universal rack, 9 slots, for central and expansion racks",
     "Ch\xE2" "ssis universel, 9 emplacements, pour configuration centralis\xE9" "e et d'extension",
     "S7HK31AX", 0x0001B07D, 0x00000002, 0x00000000, 0x00000000, 0x00000000}, // 289
    {0x001412DB, "UR2", "6ES7 400-1JA01-0AA0",
     "Universal-Rack, 9 Einbaupl\xE4" "tze, f\xFC" "r zentralen und dezentralen Aufbau",
     "Universal rack, 9 slots, for central and expansion racks",
     "Ch\xE2" "ssis universel, 9 emplacements, pour configuration centralis\xE9" "e et d'extension",
     "S7HK31AX", 0x0001B07D, 0x00000002, 0x00000000, 0x00000000, 0x00000000}, // 290
    {0x00141336, "PS-400", "6ES7 ?~???~0AA0",
     "Stromversorgungsbaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 power supply modules",
     "Modules d'alimentation SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000001, 0x00000000, 0x00000000, 0x00000000}, // 291
    {0x00141037, "PS 405 10A", "6ES7 405-0KA00-0AA0",
     "Stromversorgung PS 405 10A; 24/48/60V DC; Ausgang 5V/24V DC, 10A",
     "Power supply PS 405 10A; 24/48/60 V DC; output 5 V/24 V DC, 10 A",
     "Alimentation PS 405 10A; 24/48/60 V DC; sortie 5 V/24 V DC, 10 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 292
    {0x00141038, "PS 405 20A", "6ES7 405-0RA00-0AA0",
     "Stromversorgung PS 405 20A; 24/48/60V DC; Ausgang 5V/24V DC, 20A",
     "Power supply PS 405 20A; 24/48/60 V DC; output 5 V/24 V DC, 20 A",
     "Alimentation PS 405 20A; 24/48/60 V DC; sortie 5 V/24 V DC, 20 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 293
    {0x00141036, "PS 405 4A", "6ES7 405-0DA00-0AA0",
     "Stromversorgung PS 405 4A; 24/48/60V DC; Ausgang 5V/24V DC, 4A",
     "Power supply PS 405 4A; 24/48/60 V DC; output 5 V/24 V DC, 4 A",
     "Alimentation PS 405 4A; 24/48/60 V DC; sortie 5 V/24 V DC, 4 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 294
    {0x0014103A, "PS 407 10A", "6ES7 407-0KA00-0AA0",
     "Stromversorgung PS 407 10A; 120/230V UC; Ausgang 5V/24V DC, 10A",
     "Power supply PS 407 10A; 120/230 V UC; output 5 V/24 V DC, 10 A",
     "Alimentation PS 407 10A; 120/230 V UC; sortie 5 V/24 V DC, 10 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 295
    {0x001412D9, "PS 407 10A", "6ES7 407-0KA01-0AA0",
     "Stromversorgung PS 407 10A; 120/230V UC; Ausgang 5V/24V DC, 10A",
     "Power supply PS 407 10A; 120/230 V UC; output 5 V/24 V DC, 10 A",
     "Alimentation PS 407 10A; 120/230 V UC; sortie 5 V/24 V DC, 10 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 296
    {0x001412DA, "PS 407 10A", "6ES7 407-0KA02-0AA0",
     "Stromversorgung PS 407 10A; 120/230V UC; Ausgang 5V/24V DC, 10A",
     "Power supply PS 407 10A; 120/230 V UC; output 5 V/24 V DC, 10 A",
     "Alimentation PS 407 10A; 120/230 V UC; sortie 5 V/24 V DC, 10 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 297
    {0x0014103B, "PS 407 20A", "6ES7 407-0RA00-0AA0",
     "Stromversorgung PS 407 20A; 120/230V UC; Ausgang 5V/24V DC, 20A",
     "Power supply PS 407 20A; 120/230 V UC; output 5 V/24 V DC, 20 A",
     "Alimentation PS 407 20A; 120/230 V UC; sortie 5 V/24 V DC, 20 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 298
    {0x00141039, "PS 407 4A", "6ES7 407-0DA00-0AA0",
     "Stromversorgung PS 407 4A; 120/230V UC; Ausgang 5V/24V DC, 4A",
     "Power supply PS 407 4A; 120/230 V UC; output 5 V/24 V DC, 4 A",
     "Alimentation PS 407 4A; 120/230 V UC; sortie 5 V/24 V DC, 4 A",
     "S7HK31AX", 0x0001B07D, 0x00000001, 0x00000000, 0x00000000, 0x00000000}, // 299
    {0x001410FC, "SM-400", "6ES7 ?~???~????",
     "Signalbaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 signal modules",
     "Modules de signaux SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 300
    {0x00141092, "DI-400", "6ES7 421-???~????",
     "Digitaleingabebaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 digital input modules",
     "Modules d'entr\xE9" "es TOR SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000028, 0x00000000, 0x00000000, 0x00000000}, // 301
    {0x001411B9, "DI16xAC 120V", "6ES7 421-5EH00-0AA0",
     "Digitaleingabebaugr. DI16xAC 120V, Wurzelung 8, f\xFC" "r S7-400",
     "Digital input module DI16xAC 120V, grouping 8, for S7-400",
     "Module d'entr\xE9" "es TOR DI16xAC 120V, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 302
    {0x001412E0, "DI16xDC 24V Alarm", "6ES7 421-7BH00-0AB0",
     "Digitaleingabebaugr. DI16xDC 24V Alarm, Wurzelung 16, f\xFC" "r S7-400",
     "Digital input module DI16xDC 24V Alarm, grouping 16, for S7-400",
     "Module d'entr\xE9" "es TOR DI16xDC 24V Alarm, par groupes de 16, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 303
    {0x00141043, "DI16xUC 120/230V", "6ES7 421-1FH01-0AA0",
     "Digitaleingabebaugr. DI16xUC 120/230V, Wurzelung 8, f\xFC" "r S7-400",
     "Digital input module DI16xUC 120/230V, grouping 8, for S7-400",
     "Module d'entr\xE9" "es TOR DI16xUC 120/230V, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 304
    {0x001412E1, "DI16xUC 120/230V", "6ES7 421-1FH00-0AA0",
     "Digitaleingabebaugr. DI16xUC 120/230V, Wurzelung 8, f\xFC" "r S7-400",
     "Digital input module DI16xUC 120/230V, grouping 8, for S7-400",
     "Module d'entr\xE9" "es TOR DI16xUC 120/230V, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 305
    {0x00141044, "DI16xUC 24/60V Alarm", "6ES7 421-7DH00-0AB0",
     "Digitaleingabebaugr. DI16xUC 24/60V Alarm, Wurzelung 8, f\xFC" "r S7-400",
     "Digital input module DI16xUC 24/60V Alarm, grouping 8, for S7-400",
     "Module d'entr\xE9" "es TOR DI16xUC 24/60V Alarm, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 306
    {0x00141041, "DI32xDC 24V", "6ES7 421-1BL00-0AA0",
     "Digitaleingabebaugr. DI32xDC 24V, Wurzelung 16, f\xFC" "r S7-400",
     "Digital input module DI32xDC 24V, grouping 16, for S7-400",
     "Module d'entr\xE9" "es TOR DI32xDC 24V, par groupes de 16, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 307
    {0x00141042, "DI32xUC 120V", "6ES7 421-1EL00-0AA0",
     "Digitaleingabebaugr. DI32xUC 120V, Wurzelung 8, f\xFC" "r S7-400",
     "Digital input module DI32xUC 120V, grouping 8, for S7-400",
     "Module d'entr\xE9" "es TOR DI32xUC 120V, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000028, 0x00000000, 0x00000000, 0x00000000}, // 308
    {0x00141094, "DO-400", "6ES7 422-???~????",
     "Digitalausgabebaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 digital output modules",
     "Modules de sorties TOR SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000048, 0x00000000, 0x00000000, 0x00000000}, // 309
    {0x00141116, "DO16xAC 20-120V/2A", "6ES7 422-5EH00-0AB0",
     "Digitalausgabebaugr. DO16xAC 20-120V/2A, Wurzelung 8, f\xFC" "r S7-400",
     "Digital output module DO16xAC 20-120V/2A, grouping 8, for S7-400",
     "Module de sorties TOR DO16xAC 20-120V/2A, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 310
    {0x0014115F, "DO16xDC 20-125V/1A", "6ES7 422-5EH10-0AB0",
     "Digitalausgabebaugr. DO16xDC 20-125V/1A, Wurzelung 16, f\xFC" "r S7-400",
     "Digital output module DO16xDC 20-125V/1A, grouping 16, for S7-400",
     "Module de sorties TOR DO16xDC 20-125V/1A, par groupes de 16, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 311
    {0x00141048, "DO16xAC120/230V/2A", "6ES7 422-1FH00-0AA0",
     "Digitalausgabebaugr. DO16xAC120/230V/2A, Wurzelung 8, f\xFC" "r S7-400",
     "Digital output module DO16xAC120/230V/2A, grouping 8, for S7-400",
     "Module de sorties TOR DO16xAC120/230V/2A, par groupes de 8, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 312
    {0x00141045, "DO16xDC 24V/2A", "6ES7 422-1BH10-0AA0",
     "Digitalausgabebaugr. DO16xDC 24V/2A, Wurzelung 16, f\xFC" "r S7-400",
     "Digital output module DO16xDC 24V/2A, grouping 16, for S7-400",
     "Module de sorties TOR DO16xDC 24V/2A, par groupes de 16, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 313
    {0x00141049, "DO16xUC230V Rel", "6ES7 422-1HH00-0AA0",
     "Digitalausgabebaugr. DO16xUC230V Rel, Wurzelung 4, f\xFC" "r S7-400",
     "Digital output module DO16xUC230V Rel, grouping 4, for S7-400",
     "Module de sorties TOR DO16xUC230V Rel, par groupes de 4, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 314
    {0x00141046, "DO32xDC24V/0.5A", "6ES7 322-1BL00-0AA0",
     "Digitalausgabebaugr. DO32xDC24V/0.5A, Wurzelung 16",
     "Digital output module DO32xDC24V/0.5A, grouping 16",
     "Module de sorties TOR DO32xDC24V/0.5A, par groupes de 16",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 315
    {0x001412E2, "DO32xDC 24V/0,5A", "6ES7 422-7BL00-0AB0",
     "Digitalausgabebaugr. DO32xDC 24V/0,5A, Wurzelung 16, f\xFC" "r S7-400",
     "Digital output module DO32xDC 24V/0,5A, grouping 16, for S7-400",
     "Module de sorties TOR DO32xDC 24V/0,5A, par groupes de 16, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 316
    {0x00141047, "DO8xAC120/230V/5A", "6ES7 422-1FF00-0AA0",
     "Digitalausgabebaugr. DO8xAC120/230V/5A, Wurzelung 2, f\xFC" "r S7-400",
     "Digital output module DO8xAC120/230V/5A, grouping 2, for S7-400",
     "Module de sorties TOR DO8xAC120/230V/5A, par groupes de 2, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x00000048, 0x00000000, 0x00000000, 0x00000000}, // 317
    {0x0014108E, "AI-400", "6ES7 422-???~????",
     "Analogeingabebaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 analog input modules",
     "Modules d'entr\xE9" "es analogiques SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 318
    {0x001413C9, "AI16x13Bit", "6ES7 431-0HH00-0AB0",
     "Analogeingabebaugr. AI16x13Bit, f\xFC" "r S7-400",
     "Analog input module AI16x13Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI16x13Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 319
    {0x0014104E, "AI16x16Bit", "6ES7 431-7QH00-0AB0",
     "Analogeingabebaugr. AI16x16Bit, f\xFC" "r S7-400",
     "Analog input module AI16x16Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI16x16Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 320
    {0x00141161, "AI8x16Bit", "6ES7 431-7KF10-0AB0",
     "Analogeingabebaugr. AI8x16Bit, f\xFC" "r S7-400",
     "Analog input module AI8x16Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI8x16Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 321
    {0x00141160, "AI8x16Bit", "6ES7 431-7KF00-0AB0",
     "Analogeingabebaugr. AI8x16Bit, f\xFC" "r S7-400",
     "Analog input module AI8x16Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI8x16Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 322
    {0x0014104B, "AI8x13Bit", "6ES7 431-1KF00-0AB0",
     "Analogeingabebaugr. AI8x13Bit, f\xFC" "r S7-400",
     "Analog input module AI8x13Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI8x13Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 323
    {0x0014104D, "AI8x14Bit", "6ES7 431-1KF20-0AB0",
     "Analogeingabebaugr. AI8x14Bit, f\xFC" "r S7-400",
     "Analog input module AI8x14Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI8x14Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 324
    {0x0014104C, "AI8x14Bit", "6ES7 431-1KF10-0AB0",
     "Analogeingabebaugr. AI8x14Bit, f\xFC" "r S7-400",
     "Analog input module AI8x14Bit, for S7-400",
     "Module d'entr\xE9" "es analogiques AI8x14Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000048, 0x00000000, 0x00000000, 0x00000000}, // 325
    {0x00141090, "AO-400", "6ES7 422-???~????",
     "Analogausgabebaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 analog output modules",
     "Modules de sorties analogiques SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 326
    {0x0014104F, "AO8x13Bit", "6ES7 432-1HF00-0AB0",
     "Analogausgabebaugr. AO8x13Bit, f\xFC" "r S7-400",
     "Analog output module AO8x13Bit, for S7-400",
     "Module de sorties analogiques AO8x13Bit, pour S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000050, 0x00000000, 0x00000000, 0x00000000}, // 327
    {0x00141091, "S7 CPU-400", "6ES7 ?~???~????",
     "Zentralbaugruppen der SIMATIC S7-400",
     "SIMATIC S7-400 central processing units",
     "Unit\xE9" "s centrales SIMATIC S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 328
    {0x001413AE, "CPU 412-1", "6ES7 412-1XF0?-0AB0",
     "Zentralbaugruppen CPU 412-1 in allen Ausgabest\xE4" "nden",
     "CPU 412-1 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 412-1, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 329
    {0x0014103C, "CPU 412-1 1XF00", "6ES7 412-1XF00-0AB0",
     "Arbeitsspeicher 48KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "48 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 48 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000104, 0x00462141, 0x00000004, 0x000A3EFB}, // 330
    {0x00141169, "CPU 412-1 1XF01", "6ES7 412-1XF01-0AB0",
     "Arbeitsspeicher 48KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "48 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 48 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x01462141, 0x00000004, 0x000A3EFB}, // 331
    {0x001412D1, "CPU 412-1 1XF02", "6ES7 412-1XF02-0AB0",
     "Arbeitsspeicher 48KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "48 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 48 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x02462141, 0x00000004, 0x000A7EFB}, // 332
    {0x001413F5, "CPU 412-1 1XF03", "6ES7 412-1XF03-0AB0",
     "Arbeitsspeicher 48KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "48 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 48 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00002F04, 0x03462141, 0x00021C8C, 0x00086273}, // 333
    {0x001413B7, "CPU 412-2 DP", "6ES7 412-2XG~0AB0",
     "Zentralbaugruppen CPU 412-2 DP in allen Ausgabest\xE4" "nden",
     "CPU 412-2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 412-2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 334
    {0x001413F6, "CPU 412-2 DP", "6ES7 412-2XG00-0AB0",
     "Arbeitsspeicher 144KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "144 KB work memory; 0.2 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 144 Ko; 0,2 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00004F04, 0x00472241, 0x00021C8C, 0x00086273}, // 335
    {0x001413AF, "CPU 413-1", "6ES7 413-1XG0?-0AB0",
     "Zentralbaugruppen CPU 413-1 in allen Ausgabest\xE4" "nden",
     "CPU 413-1 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 413-1, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 336
    {0x001410F0, "CPU 413-1 1XG00", "6ES7 413-1XG00-0AB0",
     "Arbeitsspeicher 72KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "72 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 72 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000104, 0x00473141, 0x00000004, 0x000A3EFB}, // 337
    {0x0014116A, "CPU 413-1 1XG01", "6ES7 413-1XG01-0AB0",
     "Arbeitsspeicher 72KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "72 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 72 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x01473141, 0x00000004, 0x000A3EFB}, // 338
    {0x001412D2, "CPU 413-1 1XG02", "6ES7 413-1XG02-0AB0",
     "Arbeitsspeicher 72KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "72 KB work memory; 0.2 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 72 Ko; 0,2 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x02473141, 0x00000004, 0x000A7EFB}, // 339
    {0x001413B0, "CPU 413-2 DP", "6ES7 413-2XG0?-0AB0",
     "Zentralbaugruppen CPU 413-2 DP in allen Ausgabest\xE4" "nden",
     "CPU 413-2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 413-2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 340
    {0x0014103D, "CPU 413-2 DP 2XG00", "6ES7 413-2XG00-0AB0",
     "Arbeitsspeicher 72KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "72 KB work memory; 0.2 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 72 Ko; 0,2 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x00473241, 0x00000004, 0x000A3EFB}, // 341
    {0x0014116B, "CPU 413-2 DP 2XG01", "6ES7 413-2XG01-0AB0",
     "Arbeitsspeicher 72KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "72 KB work memory; 0.2 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 72 Ko; 0,2 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x01473241, 0x00000004, 0x000A3EFB}, // 342
    {0x001412D3, "CPU 413-2 DP 2XG02", "6ES7 413-2XG02-0AB0",
     "Arbeitsspeicher 72KB; 0,2ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "72 KB work memory; 0.2 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 72 Ko; 0,2 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x02473241, 0x00000004, 0x000A7EFB}, // 343
    {0x001413B1, "CPU 414-1", "6ES7 414-1XG0?-0AB0",
     "Zentralbaugruppen CPU 414-1 in allen Ausgabest\xE4" "nden",
     "CPU 414-1 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 414-1, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 344
    {0x0014103E, "CPU 414-1 1XG00", "6ES7 414-1XG00-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000104, 0x00474141, 0x00001C8C, 0x000A2273}, // 345
    {0x0014116C, "CPU 414-1 1XG01", "6ES7 414-1XG01-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x01474141, 0x00021C8C, 0x00082273}, // 346
    {0x001412D4, "CPU 414-1 1XG02", "6ES7 414-1XG02-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x02474141, 0x00021C8C, 0x00086273}, // 347
    {0x001413B2, "CPU 414-2 DP", "6ES7 414-2X?~0AB0",
     "Zentralbaugruppen CPU 414-2 DP in allen Ausgabest\xE4" "nden",
     "CPU 414-2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 414-2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 348
    {0x0014103F, "CPU 414-2 DP 2XG00", "6ES7 414-2XG00-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000304, 0x00474241, 0x00001C8C, 0x000A2273}, // 349
    {0x0014116D, "CPU 414-2 DP 2XG01", "6ES7 414-2XG01-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x01474241, 0x00021C8C, 0x00082273}, // 350
    {0x001412D5, "CPU 414-2 DP 2XG02", "6ES7 414-2XG02-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x02474241, 0x00021C8C, 0x00086273}, // 351
    {0x001413F7, "CPU 414-2 DP 2XG03", "6ES7 414-2XG03-0AB0",
     "Arbeitsspeicher 128KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "128 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 128 Ko; 0,1 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00004F04, 0x03474241, 0x00021C8C, 0x00086273}, // 352
    {0x0014116E, "CPU 414-2 DP 2XJ00", "6ES7 414-2XJ00-0AB0",
     "Arbeitsspeicher 256KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "256 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 256 Ko; 0,1 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x004A4241, 0x00021C8C, 0x00082273}, // 353
    {0x001412D6, "CPU 414-2 DP 2XJ01", "6ES7 414-2XJ01-0AB0",
     "Arbeitsspeicher 256KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "256 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 256 Ko; 0,1 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x014A4241, 0x00021C8C, 0x00086273}, // 354
    {0x001413B8, "CPU 414-3 DP", "6ES7 414-3X?~0AB0",
     "Zentralbaugruppen CPU 414-3 DP in allen Ausgabest\xE4" "nden",
     "CPU 414-3 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 414-3 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 355
    {0x001413F8, "CPU 414-3 DP 3XJ00", "6ES7 414-3XJ00-0AB0",
     "Arbeitsspeicher 384KB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; Modulschacht f\xFC" "r Schnittstellenmodul; zentraler und dezentraler Aufbau",
     "384 KB work memory; 0.1 ms/kAW; MPI connection; DP interface; slot for interface submodule; central and distributed configuration",
     "M\xE9" "moire de travail 384 Ko; 0,1 ms/Kinst.; port MPI; interface DP; emplacement pour module d'interface; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x004A4341, 0x00021C8C, 0x00086273}, // 356
    {0x001413E5, "IF 964-DP", "6ES7 964-2AA00-0AB0",
     "Schnittstellenmodul mit PROFIBUS-DP-Schnittstelle f\xFC" "r S7-400-CPUs",
     "Interface submodule with a PROFIBUS DP interface for S7-400 CPUs",
     "Module d'interface PROFIBUS DP pour CPU S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 357
    {0x001413B3, "CPU 416-1", "6ES7 416-1XG0?-0AB0",
     "Zentralbaugruppen CPU 416-1 in allen Ausgabest\xE4" "nden",
     "CPU 416-1 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 416-1, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 358
    {0x00141040, "CPU 416-1 1XJ00", "6ES7 416-1XJ00-0AB0",
     "Arbeitsspeicher 800KB; 0,08ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "800 KB work memory; 0.08 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 800 Ko; 0,08 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000104, 0x004A6141, 0x00001C8C, 0x000A2273}, // 359
    {0x001412AC, "CPU 416-1 1XJ01", "6ES7 416-1XJ01-0AB0",
     "Arbeitsspeicher 800KB; 0,08ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "800 KB work memory; 0.08 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 800 Ko; 0,08 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x014A6141, 0x00021C8C, 0x00082273}, // 360
    {0x00141301, "CPU 416-1 1XJ02", "6ES7 416-1XJ02-0AB0",
     "Arbeitsspeicher 800KB; 0,08ms/kAW; MPI-Anschlu\xDF" "; zentraler und dezentraler Aufbau",
     "800 KB work memory; 0.08 ms/kAW; MPI connection; central and distributed configuration",
     "M\xE9" "moire de travail 800 Ko; 0,08 ms/Kinst.; port MPI; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000504, 0x024A6141, 0x00021C8C, 0x00086273}, // 361
    {0x001413B4, "CPU 416-2 DP", "6ES7 416-2X?~0AB0",
     "Zentralbaugruppen CPU 416-2 DP in allen Ausgabest\xE4" "nden",
     "CPU 416-2 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 416-2 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 362
    {0x0014116F, "CPU 416-2 DP 2XK00", "6ES7 416-2XK00-0AB0",
     "Arbeitsspeicher 800KB; 0,08ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "800 KB work memory; 0.08 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 800 Ko; 0,08 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x004B6241, 0x00021C8C, 0x00082273}, // 363
    {0x00141302, "CPU 416-2 DP 2XK01", "6ES7 416-2XK01-0AB0",
     "Arbeitsspeicher 800KB; 0,08ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "800 KB work memory; 0.08 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 800 Ko; 0,08 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x014B6241, 0x00021C8C, 0x00086273}, // 364
    {0x001413F9, "CPU 416-2 DP 2XK02", "6ES7 416-2XK02-0AB0",
     "Arbeitsspeicher 800KB; 0,08ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "800 KB work memory; 0.08 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 800 Ko; 0,08 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00004F04, 0x024B6241, 0x00021C8C, 0x00086273}, // 365
    {0x001412AD, "CPU 416-2 DP 2XL00", "6ES7 416-2XL00-0AB0",
     "Arbeitsspeicher 1,6MB; 0,08ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "1.6 MB work memory; 0.08 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 1,6 Mo; 0,08 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x014C6241, 0x00021C8C, 0x00082273}, // 366
    {0x00141303, "CPU 416-2 DP 2XL01", "6ES7 416-2XL01-0AB0",
     "Arbeitsspeicher 1,6MB; 0,08ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; zentraler und dezentraler Aufbau",
     "1.6 MB work memory; 0.08 ms/kAW; MPI connection; DP interface; central and distributed configuration",
     "M\xE9" "moire de travail 1,6 Mo; 0,08 ms/Kinst.; port MPI; interface DP; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00000704, 0x014C6241, 0x00021C8C, 0x00086273}, // 367
    {0x001413AD, "CPU 416-3 DP", "6ES7 416-3X?~0AB0",
     "Zentralbaugruppen CPU 416-3 DP in allen Ausgabest\xE4" "nden",
     "CPU 416-3 DP central processing units, all versions",
     "Unit\xE9" "s centrales CPU 416-3 DP, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 368
    {0x001413FA, "CPU 416-3 DP 3XL00", "6ES7 416-3XL00-0AB0",
     "Arbeitsspeicher 1,6MB; 0,08ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; Modulschacht f\xFC" "r Schnittstellenmodul; zentraler und dezentraler Aufbau",
     "1.6 MB work memory; 0.08 ms/kAW; MPI connection; DP interface; slot for interface submodule; central and distributed configuration",
     "M\xE9" "moire de travail 1,6 Mo; 0,08 ms/Kinst.; port MPI; interface DP; emplacement pour module d'interface; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00004F04, 0x004C6341, 0x00021C8C, 0x00086273}, // 369
    {0x001413E5, "IF 964-DP", "6ES7 964-2AA00-0AB0",
     "Schnittstellenmodul mit PROFIBUS-DP-Schnittstelle f\xFC" "r S7-400-CPUs",
     "Interface submodule with a PROFIBUS DP interface for S7-400 CPUs",
     "Module d'interface PROFIBUS DP pour CPU S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 370
    {0x001413B5, "CPU 417-1", "6ES7 417-1XG0?-0AB0",
     "Zentralbaugruppen CPU 417-1 in allen Ausgabest\xE4" "nden",
     "CPU 417-1 central processing units, all versions",
     "Unit\xE9" "s centrales CPU 417-1, toutes versions",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 371
    {0x00141351, "CPU 417 V1.0", "6ES7 417-4HL00-0AB0",
     "Arbeitsspeicher 2MB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; 2 x Modulschacht f\xFC" "r Schnittstellenmodul; zentraler und dezentraler Aufbau",
     "2 MB work memory; 0.1 ms/kAW; MPI connection; DP interface; 2 x slot for interface submodule; central and distributed configuration",
     "M\xE9" "moire de travail 2 Mo; 0,1 ms/Kinst.; port MPI; interface DP; 2 x emplacement pour module d'interface; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e",
     "S7HK31AX", 0x0001B07D, 0x00008F04, 0x004C7441, 0x00021CAC, 0x00086273}, // 372
    {0x001413FC, "CPU 417 V1.1", "6ES7 417-4HL00-0AB0",
     "Arbeitsspeicher 2MB; 0,1ms/kAW; MPI-Anschlu\xDF" "; DP-Schnittstelle; 2 x Modulschacht f\xFC" "r Schnittstellenmodul; zentraler und dezentraler Aufbau; Firmware V1.1",
     "2 MB work memory; 0.1 ms/kAW; MPI connection; DP interface; 2 x slot for interface submodule; central and distributed configuration; firmware V1.1",
     "M\xE9" "moire de travail 2 Mo; 0,1 ms/Kinst.; port MPI; interface DP; 2 x emplacement pour module d'interface; configuration centralis\xE9" "e et d\xE9" "centralis\xE9" "e; firmware V1.1",
     "S7HK31AX", 0x0001B07D, 0x00008F04, 0x004C7441, 0x00021C8C, 0x00086273}, // 373
    {0x001413E5, "IF 964-DP", "6ES7 964-2AA00-0AB0",
     "Schnittstellenmodul mit PROFIBUS-DP-Schnittstelle f\xFC" "r S7-400-CPUs",
     "Interface submodule with a PROFIBUS DP interface for S7-400 CPUs",
     "Module d'interface PROFIBUS DP pour CPU S7-400",
     "S7HK31AX", 0x0001B07D, 0x80000000, 0x00000000, 0x00000000, 0x00000000}, // 374
}};

} // namespace

// Gives the lookups their only access to the rows, which are private to this translation unit. The
// rows are constexpr with static storage, so they need no set-up call, can be read from several
// threads at once, and spans, row pointers and text views taken from them stay valid until the
// program ends.
std::span<const HWKatZQ> sHWKatZQ()
{
    // The array converts to a span that refers to it and copies nothing. The span covers all 384
    // elements, the zero rows included, so a caller that wants real modules only has to stop at
    // HWKatFilledRows or skip code 0. An index into the span equals the row number noted beside
    // each entry.
    return Rows;
}

} // namespace tarlon::tessik
