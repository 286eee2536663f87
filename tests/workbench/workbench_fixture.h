#pragma once
// A workbench on a headless form in a temporary folder of its own: the executable's folder (and
// so Autosave.ini) lies there, and the process's current folder, which some tests move, is put
// back afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "text/cp1250.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace fs = std::filesystem;

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldCwd = fs::current_path();
        form.exeName = (dir / "zarnlab").string();
        ConnectHeadless(form, wb);
        SetRandomSeed(20240611);
    }
    void TearDown() override {
        fs::current_path(oldCwd);
    }

    // FormCreate, as the window's creation runs it.
    void Start() {
        ASSERT_TRUE(RunCommand(form, [&] { wb.FormCreate(&form); }));
    }

    DataTable& Table() { return wb.StringGridData(); }
    std::string Cell(const char* title, int row) {
        return std::string(Table().Cell(Table().ColumnIndex(title), row));
    }
    double Number(const char* title, int row) { return ParseNumber(Cell(title, row)); }
    int DataRows() { return Table().RowCount() - 1; }

    // Writes bytes into a file of the temporary folder; gives its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        fs::path path = dir / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path.string();
    }
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Puts a function text or a range and fills the table anew.
    void Fill(const std::string& function, const std::string& from = "0",
              const std::string& to = "12.6", const std::string& step = "0.1") {
        form.editFce.text = function;
        form.editOd.text = from;
        form.editDo.text = to;
        form.editPo.text = step;
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonDataClick(&form); }));
    }

    fs::path oldCwd;
    zarn_test::TempDir temp{"zarn_wb"};
    fs::path dir = temp.Path();
    HeadlessForm form;
    ProgramState state;
    TFormBase wb{form, state};
};
