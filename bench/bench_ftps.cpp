// Upload speed over explicit TLS beside curl --ssl-reqd -T, against the same
// TLS server in the same run. bench/ftps_bench.sh starts the server (vsftpd,
// TLS required, data sessions resumed) and names it in FTPS_PORT and
// FTPS_FINGERPRINT:
//
//   bench/ftps_bench.sh build
#include "BenchUploadFiles.h"
#include "upload/TFtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The files to send and the server to send them to, shared by every benchmark.
struct Setup : UploadFiles {
    QTemporaryDir dir;
    quint16 port = 0;
    QString fingerprint;
    QString remote; // the server's writable folder

    Setup()
    {
        port = quint16(qEnvironmentVariableIntValue("FTPS_PORT"));
        fingerprint = qEnvironmentVariable("FTPS_FINGERPRINT");
        remote = qEnvironmentVariable("FTPS_FOLDER", QStringLiteral("pub"));
        Write(QDir(dir.path()));
    }
    void configure(TFtpClient& ftp) const
    {
        ftp.Host = QStringLiteral("127.0.0.1");
        ftp.Port = port;
        ftp.UserID = "anonymous";
        ftp.Password = "bench";
        ftp.Passive = true;
        ftp.UseTLS = true;
        ftp.TrustedFingerprint = fingerprint;
    }
    QString url() const { return QStringLiteral("ftp://anonymous:bench@127.0.0.1:%1/%2/").arg(port).arg(remote); }
};

Setup* TheSetup = nullptr;

void RunCurl(const QStringList& args, benchmark::State& state)
{
    QProcess curl;
    // -k: the server's certificate is self-signed, as our client's trusted fingerprint stands for.
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--ssl-reqd"),
                                                   QStringLiteral("-k")} + args);
    // curl goes on after a failed file of a list: any complaint is a failure.
    const bool finished = curl.waitForFinished(900000);
    const QByteArray complaints = curl.readAllStandardError();
    if (!finished || curl.exitCode() != 0 || !complaints.isEmpty())
        state.SkipWithError(("curl failed: " + complaints.left(200)).constData());
}

void BM_LargeFile_Tav(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            TFtpClient ftp;
            TheSetup->configure(ftp);
            ftp.Connect();
            ftp.ChangeDir(TheSetup->remote.toStdString());
            ftp.Upload(TheSetup->large, "large.bin");
            ftp.Disconnect();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    }
    state.SetBytesProcessed(state.iterations() * LargeSize);
}

void BM_LargeFile_Curl(benchmark::State& state)
{
    for (auto _ : state)
        RunCurl({QStringLiteral("-T"), TheSetup->large, TheSetup->url() + QStringLiteral("large.bin")}, state);
    state.SetBytesProcessed(state.iterations() * LargeSize);
}

// One login, then every file in turn, each on its own data connection.
void BM_SmallFiles_Tav(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            TFtpClient ftp;
            TheSetup->configure(ftp);
            ftp.Connect();
            ftp.ChangeDir(TheSetup->remote.toStdString());
            for (const QString& path : TheSetup->small)
                ftp.Upload(path, {});
            ftp.Disconnect();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    }
    state.counters["sec_per_file"] = benchmark::Counter(
        double(state.iterations() * SmallCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SmallFiles_Curl(benchmark::State& state)
{
    // One curl run, one session: a brace list of files uploaded to a folder.
    // Under TLS 1.3 this curl resumes the session on only some of the data
    // connections, and the server refuses the others (522); TLS 1.2 lets it
    // send every file.
    const QString list = QStringLiteral("{") + TheSetup->small.join(QLatin1Char(',')) + QStringLiteral("}");
    for (auto _ : state)
        RunCurl({QStringLiteral("--tls-max"), QStringLiteral("1.2"), QStringLiteral("-T"), list, TheSetup->url()}, state);
    state.counters["sec_per_file"] = benchmark::Counter(
        double(state.iterations() * SmallCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// Each pair alternates, so that neither side gets a warmer machine.
BENCHMARK(BM_LargeFile_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargeFile_Tav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// curl stalls for about a second on many data connections: one run is enough.
BENCHMARK(BM_SmallFiles_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SmallFiles_Tav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    TheSetup = &setup;
    if (setup.port == 0 || setup.fingerprint.isEmpty()) {
        std::fprintf(stderr, "bench_ftps: run it through bench/ftps_bench.sh (FTPS_PORT, FTPS_FINGERPRINT)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
