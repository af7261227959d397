// Upload speed of the FTP client beside curl -T, against the same local
// pyftpdlib server in the same run, and the CPU an idle wait costs.
//
//   bench_upload --benchmark_counters_tabular=true
#include "upload/TFtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr qint64 LargeSize = 100 * 1024 * 1024;
constexpr int SmallCount = 200;
constexpr int SmallSize = 4096;

// One pyftpdlib server and the files to send, shared by every benchmark.
struct Setup {
    QTemporaryDir dir;
    QProcess server;
    quint16 port = 0;
    QString large;
    QStringList small;

    Setup()
    {
        QDir(dir.path()).mkpath(QStringLiteral("root"));
        QDir(dir.path()).mkpath(QStringLiteral("local"));
        large = dir.filePath(QStringLiteral("local/large.bin"));
        QFile f(large);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 31) & 0xFF);
        for (qint64 i = 0; i < LargeSize / block.size(); ++i)
            f.write(block);
        f.close();
        for (int i = 0; i < SmallCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("local/s%1.html").arg(i, 3, 10, QLatin1Char('0')));
            QFile s(path);
            s.open(QIODevice::WriteOnly);
            s.write(QByteArray(SmallSize, 'h'));
            small << path;
        }
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TAV_FTP_SERVER_SCRIPT), QStringLiteral("--root"), dir.filePath(QStringLiteral("root"))});
        server.waitForStarted();
        while (server.waitForReadyRead(10000)) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port = quint16(line.mid(5).toUInt());
                break;
            }
        }
    }
    ~Setup()
    {
        server.kill();
        server.waitForFinished();
    }
    void configure(TFtpClient& ftp) const
    {
        ftp.Host = QStringLiteral("127.0.0.1");
        ftp.Port = port;
        ftp.UserID = "tav";
        ftp.Password = "secret";
        ftp.Passive = true;
    }
    QString url() const { return QStringLiteral("ftp://tav:secret@127.0.0.1:%1/").arg(port); }
};

Setup* TheSetup = nullptr;

void RunCurl(const QStringList& args, benchmark::State& state)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS")} + args);
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        state.SkipWithError(("curl failed: " + curl.readAllStandardError()).constData());
}

// mode: 0 as the program sends (no TYPE: the server's ASCII default), 2 TYPE I.
void BM_LargeFile_Tav(benchmark::State& state)
{
    const int mode = int(state.range(0));
    for (auto _ : state) {
        TFtpClient ftp;
        TheSetup->configure(ftp);
        ftp.Connect();
        if (mode)
            ftp.Mode(mode);
        ftp.Upload(TheSetup->large, "large.bin");
        ftp.Disconnect();
        if (mode == 2 && QFileInfo(TheSetup->dir.filePath(QStringLiteral("root/large.bin"))).size() != LargeSize)
            state.SkipWithError("the server did not get the whole file");
    }
    state.SetBytesProcessed(state.iterations() * LargeSize);
}

void BM_LargeFile_Curl(benchmark::State& state)
{
    const bool ascii = state.range(0) == 0;
    for (auto _ : state) {
        QStringList args{QStringLiteral("-T"), TheSetup->large, TheSetup->url() + QStringLiteral("large.bin")};
        if (ascii)
            args.prepend(QStringLiteral("--use-ascii"));
        RunCurl(args, state);
    }
    state.SetBytesProcessed(state.iterations() * LargeSize);
}

void BM_SmallFiles_Tav(benchmark::State& state)
{
    for (auto _ : state) {
        TFtpClient ftp;
        TheSetup->configure(ftp);
        ftp.Connect();
        ftp.Mode(2);
        for (const QString& path : TheSetup->small)
            ftp.Upload(path, {});
        ftp.Disconnect();
    }
    state.counters["sec_per_file"] = benchmark::Counter(
        double(state.iterations() * SmallCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SmallFiles_Curl(benchmark::State& state)
{
    // One curl run, one session: a brace list of files uploaded to a folder.
    QString list = QStringLiteral("{") + TheSetup->small.join(QLatin1Char(',')) + QStringLiteral("}");
    for (auto _ : state)
        RunCurl({QStringLiteral("-T"), list, TheSetup->url()}, state);
    state.counters["sec_per_file"] = benchmark::Counter(
        double(state.iterations() * SmallCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A reply that never comes: the wait should sleep, not spin.
void BM_IdleWaitCpu(benchmark::State& state)
{
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        TSocketClient client;
        client.Host = QStringLiteral("127.0.0.1");
        client.Port = silent.serverPort();
        client.Connect();
        client.TimeOut = 1000;
        const double c0 = ProcessCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        try {
            client.ReadLn();
        } catch (const std::exception&) {
        }
        cpu += ProcessCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_ms_per_idle_s"] = 1000.0 * cpu / wall;
}

} // namespace

BENCHMARK(BM_LargeFile_Tav)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargeFile_Curl)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SmallFiles_Tav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SmallFiles_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_IdleWaitCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    TheSetup = &setup;
    if (setup.port == 0)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
