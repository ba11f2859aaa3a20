// What the main window owns for the whole run and hands to the commands.
#pragma once

#include "image/module_image.h"
#include "link/cpu_connection.h"
#include "link/transfer.h"
#include "link/transfer_session.h"
#include "model/model.h"

namespace kora {

struct Workspace {
  Project project;
  Selection selection;
  HeldImages images;
  FrameArea frameArea = FrameArea::Primary;
  ImageTarget imageTarget = ImageTarget::File;
  CpuConnection cpu;
  TransferTarget writeTarget;
  TransferTarget readTarget;
  TransferTarget compareTarget;
  // The one operation on the line; every window watches it.
  TransferSession line;

  TransferJob Job() { return JobFor(project, selection); }
  // A job on another project than the open one: a Read fills a project of its own.
  TransferJob JobFor(Project& other, Selection& otherSelection) {
    return {other, otherSelection, images, cpu, frameArea, imageTarget, writeTarget, readTarget};
  }
};

}  // namespace kora
