// The single-instance link on Windows, across real processes: the job mutex (CreateMutexW) and WM_COPYDATA
// to the hidden window of the final-invoice window's class. The second process is zrwinpeer.
#include "platform/UInstanceLink.h"
#include "support/PeerProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

namespace zr {
namespace {

using test::PeerProgram;
using test::ScratchFolder;
using test::TPeerProcess;
using test::WaitForFileText;

// A job identity no other test or run uses.
std::string UniqueIdentity(const char* what) {
    return std::string("{zr-test-") + what + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64()) + "}";
}

TEST(JobMutexWindowsTest, ASecondProcessForTheSameJobSeesItHeldAnotherJobDoesNot) {
    ScratchFolder scratch;
    const std::string job = UniqueIdentity("job");
    auto mine = std::make_unique<TJobMutex>(std::string(), job);
    ASSERT_EQ(TMutexClaim::Owned, mine->Claim());

    TPeerProcess same(PeerProgram(), {"mutex", job, scratch / "same.ready", scratch / "same.until"});
    EXPECT_EQ("exists", WaitForFileText(scratch / "same.ready"));
    TPeerProcess other(PeerProgram(), {"mutex", UniqueIdentity("other"), scratch / "other.ready", scratch / "other.until"});
    EXPECT_EQ("owned", WaitForFileText(scratch / "other.ready"));

    // The holder goes: the next start for the job gets it.
    mine.reset();
    TPeerProcess next(PeerProgram(), {"mutex", job, scratch / "next.ready", scratch / "next.until"});
    EXPECT_EQ("owned", WaitForFileText(scratch / "next.ready"));
    // ... and holds it against this process until it ends.
    TJobMutex again(std::string(), job);
    EXPECT_EQ(TMutexClaim::AlreadyExists, again.Claim());
    test::WriteTestFile(scratch / "next.until", "x");
    EXPECT_EQ(0, next.Wait(20000));
    EXPECT_EQ(TMutexClaim::Owned, again.Claim());
}

TEST(JobMutexWindowsTest, AHolderThatIsKilledLeavesTheJobFree) {
    ScratchFolder scratch;
    const std::string job = UniqueIdentity("killed");
    TPeerProcess holder(PeerProgram(), {"mutex", job, scratch / "ready", scratch / "until"});
    ASSERT_EQ("owned", WaitForFileText(scratch / "ready"));
    TJobMutex mine(std::string(), job);
    EXPECT_EQ(TMutexClaim::AlreadyExists, mine.Claim());
    // The system frees (abandons) the mutex of a process that ends without releasing it.
    holder.Kill();
    EXPECT_EQ(TMutexClaim::Owned, mine.Claim());
}

// A window of the class in another process, logging what it receives; stopped by a file beside the log.
class TPeerWindow {
public:
    TPeerWindow(const ScratchFolder& scratch, const std::string& name, const std::string& windowClass)
        : folder_(scratch / (name + "\\")), log_(folder_ + "log.txt") {
        CreateDirectoryA(folder_.c_str(), nullptr);
        process_ = std::make_unique<TPeerProcess>(PeerProgram(),
                                                  std::vector<std::string>{"window", windowClass, folder_ + "ready", log_});
        ready_ = WaitForFileText(folder_ + "ready") == "ready";
    }
    ~TPeerWindow() {
        test::WriteTestFile(folder_ + "stop", "x");
        process_->Wait(10000);
    }
    bool Ready() const { return ready_; }
    std::string Log() const { return test::ReadTestFile(log_); }
    TPeerProcess& Process() { return *process_; }

private:
    std::string folder_;
    std::string log_;
    std::unique_ptr<TPeerProcess> process_;
    bool ready_ = false;
};

TEST(WindowChannelWindowsTest, EveryWindowOfTheClassInOtherProcessesGetsDwDataAndTheData) {
    ScratchFolder scratch;
    TPeerWindow first(scratch, "first", kFinalInvoiceWindowClass);
    TPeerWindow second(scratch, "second", kFinalInvoiceWindowClass);
    TPeerWindow stranger(scratch, "stranger", "TSomeOtherFrm");
    ASSERT_TRUE(first.Ready() && second.Ready() && stranger.Ready());

    // SendMessage waits for each window's answer, so the logs are complete when the broadcast returns.
    EXPECT_EQ(2, BroadcastCopyData({}, kFinalInvoiceWindowClass, kReactivateCopyData));
    EXPECT_EQ("34654 0 \n", first.Log());
    EXPECT_EQ("34654 0 \n", second.Log());
    EXPECT_EQ("", stranger.Log()) << "only the exact class is addressed";

    EXPECT_EQ(2, BroadcastCopyData({}, kFinalInvoiceWindowClass, 7, "Gr\xFC\xDF" "e"));
    EXPECT_EQ("34654 0 \n7 5 Gr\xFC\xDF" "e\n", first.Log());
}

TEST(WindowChannelWindowsTest, AWindowWhoseProcessWasKilledIsGoneFromTheBroadcast) {
    ScratchFolder scratch;
    TPeerWindow window(scratch, "killed", kFinalInvoiceWindowClass);
    ASSERT_TRUE(window.Ready());
    window.Process().Kill();
    EXPECT_EQ(0, BroadcastCopyData({}, kFinalInvoiceWindowClass, kReactivateCopyData));
}

// The receiving side in this process: the handler runs on the thread that owns the window, when it
// dispatches, and its result is the message's result.
TEST(WindowChannelWindowsTest, TheHandlerRunsOnTheWindowsThreadAndAnswersTheMessage) {
    TWindowChannel channel({}, "TZrTestChannelFrm");
    const DWORD owner = GetCurrentThreadId();
    std::atomic<bool> sent{false};
    DWORD_PTR result = 0;
    std::thread sender([&] {
        COPYDATASTRUCT copyData{};
        copyData.dwData = kReactivateCopyData;
        SendMessageTimeoutW(static_cast<HWND>(channel.Window()), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copyData),
                            SMTO_NORMAL, 20000, &result);
        sent = true;
    });
    DWORD handledOn = 0;
    uint64_t seen = 0;
    int served = 0;
    for (ULONGLONG start = GetTickCount64(); !sent && GetTickCount64() - start < 20000;) {
        channel.WaitForActivity(20);
        served += channel.ServePending([&](uint64_t dwData, const std::string&) {
            handledOn = GetCurrentThreadId();
            seen = dwData;
            return 1u;
        });
    }
    sender.join();
    EXPECT_EQ(1, served);
    EXPECT_EQ(owner, handledOn);
    EXPECT_EQ(kReactivateCopyData, seen);
    EXPECT_EQ(1u, result);
}

}  // namespace
}  // namespace zr
