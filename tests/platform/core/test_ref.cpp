/*
 * Checks fw::Ref and the framework exceptions. A default Ref is nil, and dereferencing it with ->
 * or * throws NilObjectException. Copies of a Ref share one object and compare equal. A
 * RuntimeException caught through the base class still reports its most derived class name and its
 * message.
 */
#include "support/TestMain.h"

#include "platform/core/Ref.h"

#include <string>

class TestRef : public QObject {
    Q_OBJECT
private slots:
    void emptyRefThrowsNilObjectException() {
        fw::Ref<std::string> empty;
        QVERIFY(empty.IsNil());
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, (void)empty->size());
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, (void)*empty);
    }
    void sharedRefsSeeOneObject() {
        auto a = fw::New<std::string>("abc");
        fw::Ref<std::string> b = a;
        b->append("d");
        QCOMPARE(*a, std::string("abcd"));
        QVERIFY(a == b);
    }
    void exceptionsNameTheirClass() {
        try {
            throw fw::OutOfBoundsException("index 7");
        } catch (const fw::RuntimeException& e) {
            QCOMPARE(e.ClassName(), std::string("OutOfBoundsException"));
            QCOMPARE(e.Message, std::string("index 7"));
        }
    }
};

QUARLIN_TEST_MAIN(TestRef)
#include "test_ref.moc"
