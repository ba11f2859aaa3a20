// The examples that the package ships pass the checks that kora offers: each
// project its own kora check, and each plan names only projects shipped beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "run_program.h"

namespace kora {
namespace {

QJsonObject ReadObject(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(Examples, EachProjectChecksCleanAndEachPlanNamesShippedProjects) {
  const QDir folder(KORA_EXAMPLES_DIR);
  const QStringList files = folder.entryList({"*.json"}, QDir::Files);
  int projects = 0;
  for (const QString& name : files) {
    const QString path = folder.filePath(name);
    const QJsonObject object = ReadObject(path);
    if (object.contains("targets")) {
      // plant.kor is built from plant.json at install.
      for (const QJsonValue target : object.value("targets").toArray()) {
        const QString project = target.toObject().value("project").toString();
        EXPECT_TRUE(folder.exists(QFileInfo(project).completeBaseName() + ".json"))
            << name.toStdString() << ": " << project.toStdString();
      }
      continue;
    }
    ++projects;
    const test::RunResult run = test::RunKora({"check", path.toStdString()});
    EXPECT_EQ(run.exitCode, 0) << name.toStdString() << "\n" << run.out << run.err;
    EXPECT_EQ(run.out, path.toStdString() + ": nothing found\n");
  }
  EXPECT_GT(projects, 0);
}

}  // namespace
}  // namespace kora
