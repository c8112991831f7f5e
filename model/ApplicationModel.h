// The application object's model file: made on first use and owned by the
// application for the life of the process.
#pragma once

class CQUOR32App;
class CQuorModelFile;

// The application's model file, made (pointing at itself as its owner) when
// the application has none yet.
CQuorModelFile& CreateApplicationModel(CQUOR32App& app);
