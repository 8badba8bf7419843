#pragma once
#include "app/Program.h"
#include "platform/drivers/RecordDrivers.h"
#include "support/TempFolder.h"

// A test in a fresh folder on the record drivers: the fakes are the test's to set and read.
class OnRecordDrivers : public InTempFolder {
  protected:
    plat::Drivers drivers{"record"};
    plat::RecordDrivers& fakes = *drivers.Record();
};

// The program-wide objects built on the record drivers, as the program builds them.
class WithProgramObjects : public OnRecordDrivers {
  protected:
    ProgramObjects objects{drivers};
};
