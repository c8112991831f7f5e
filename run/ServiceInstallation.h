// The one start-up routine that installs every subsystem's implementations
// of the shared services; both programs call it before any other work.
#pragma once

// Installs the headless services first, then what each subsystem offers:
// the string blocks of the libraries, the worksheet table readers, the
// model database, and the results export and the results database.
// Later subsystems register their implementations here.
void InstallServiceImplementations();
