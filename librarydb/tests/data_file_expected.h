// The data file of the library that fillEveryKind makes, as the export
// writes it: every attribute of every section with its elision rules,
// quoting, escapes and nesting. The file is an interchange format, so a
// change of one byte here is a change of the format.
#pragma once

// Values trace back to fillEveryKind: regdatetime 0x7e0a5c000041 is 0x7E0A5C000000 plus the GUID
// byte 0x41, positionid 1099511627873 is 2^40 (1099511627776) plus 0x61 (97), and ISBN
// 978750000097 is the prefix 9787500000 followed by 97 in decimal, so the 0x64 book gets thirteen
// digits. A value holding a double quote is written in single quotes with &amp;, &lt; and &gt;
// escaped, a value holding an apostrophe stays in double quotes, and a newline stays raw inside
// the attribute. Members and books filed in folder 1 sit directly under their section.
inline constexpr const char *kEveryKindDataFile = R"xml(<?xml version='1.0' encoding='utf-8' ?>
<cardtypes>
	<cardtype cardtypetype="1" defaultNumber="1" defaultDuration="1" maxbookskeep="5" typename="年卡"/>
	<cardtype cardtypetype="7" consumeType="1" cycleUnitType="2" defaultNumber="10" defaultDuration="3" account="305" maxbookskeep="4" status="2" description="按次数
第二行" typename='次卡 "十次" &amp; &lt;更多&gt;'/>
</cardtypes>
<producttypes>
	<producttype productid="1" price="300" typename="中文故事会"/>
	<producttype productid="3" price="205" description="周末" typename="绘本剧场"/>
</producttypes>
<productSettings>
	<productsetting cardtype="1" productid="1" quantity="48" duration="3"/>
	<productsetting cardtype="7" productid="3" quantity="10" duration="2"/>
</productSettings>
<members>
	<member guid="41111111111111111111111111111111" name="王小明" telnumbers="138 0000 0000" cardid="C001" cardtypeid="7" membertype="2" memberstatus="1" borrowbooks="1" regdatetime="0x7e0a5c000041" cardendtime="0x7e1a5c000000" cardRemainTimes="8" deposit="-105" description="会员 ' 备注">
		<consumes>
			<consume payment="300" discount="5" productQuantity="1" consumetime="0x7e0b00000001" producStartTime="0x7e0b00000002" productEndTime="0x7e0b00000003" cardRemainTimes="7" description="消费"/>
			<consume consumetype="131075" payment="300" discount="5" productQuantity="1" consumetime="0x7e0b00000002" producStartTime="0x7e0b00000003" productEndTime="0x7e0b00000004" cardRemainTimes="7" description="消费"/>
			<consume consumetype="65536" payment="300" discount="5" productQuantity="1" consumetime="0x7e0b00000003" producStartTime="0x7e0b00000004" productEndTime="0x7e0b00000005" cardRemainTimes="7" description="消费"/>
		</consumes>
		<deposits>
			<deposit expiredtime="0x7e1b00000000" producttypeid="3" totalquantity="10" instorage="6"/>
		</deposits>
		<attachs>
			<attach attachName="photo.png" dataFileName="41111111111111111111111111111111-photo.png"/>
			<attach attachName="../证件/照片.jpg" dataFileName="41111111111111111111111111111111-.._证件_照片.jpg"/>
		</attachs>
	</member>
	<member guid="42111111111111111111111111111111" name="李雨桐" telnumbers="138 0000 0000" cardid="C002" cardtypeid="7" membertype="2" memberstatus="1" regdatetime="0x7e0a5c000042" cardendtime="0x7e1a5c000000" cardRemainTimes="8" deposit="-105" description="会员 ' 备注"/>
	<folder name="一班" guid="31F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0">
		<member guid="43111111111111111111111111111111" name="张子涵" telnumbers="138 0000 0000" cardid="C003" cardtypeid="7" membertype="2" memberstatus="1" regdatetime="0x7e0a5c000043" cardendtime="0x7e1a5c000000" cardRemainTimes="8" deposit="-105" description="会员 ' 备注">
			<consumes>
				<consume consumetype="0" payment="300" discount="5" productQuantity="1" consumetime="0x7e0b00000004" producStartTime="0x7e0b00000005" productEndTime="0x7e0b00000006" cardRemainTimes="7" description="消费"/>
			</consumes>
		</member>
		<folder name="一班-甲" guid="32F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0">
			<member guid="44111111111111111111111111111111" name="刘思远" telnumbers="138 0000 0000" cardid="C004" cardtypeid="7" membertype="2" memberstatus="1" regdatetime="0x7e0a5c000044" cardendtime="0x7e1a5c000000" cardRemainTimes="8" deposit="-105" description="会员 ' 备注"/>
		</folder>
	</folder>
	<folder name="空班" guid="33F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0"/>
</members>
<books>
	<book bookguid="61222222222222222222222222222222" ISBN="978750000097" libiid="L97" positionid="1099511627873" shelfno="3" bookstatus="0" brrowedtimes="2" bookname="好饿的毛毛虫" authors="作者" translators="译者" publisher="出版社 &amp; Co" edition="1" publisheddate="0x7e0000000000" printdate="0x7e0100000000" booksize="16" lang="1" paper="2" pack="3" impression="4" pages="32" wordnumber="5000" price="1205" borrower="41111111111111111111111111111111" owner="99333333333333333333333333333333" description="简介" iconFileName="61222222222222222222222222222222.jpg">
		<attachs>
			<attach attachName="导读.pdf" dataFileName="61222222222222222222222222222222-导读.pdf"/>
		</attachs>
		<borrowhis>
			<hisrecord cardid="C001" borrower="41111111111111111111111111111111" eventTime="0x7e0c00000001" rtime="0x7e0c00000101" payment="15" description="借阅"/>
			<hisrecord cardid="C001" borrower="41111111111111111111111111111111" action="0" status="0" eventTime="0x7e0c00000002" rtime="0x7e0c00000102" due="14" payment="15" description="借阅"/>
		</borrowhis>
	</book>
	<book bookguid="64222222222222222222222222222222" ISBN="9787500000100" libiid="L100" positionid="1099511627876" shelfno="3" brrowedtimes="2" bookname="根上的书" authors="作者" translators="译者" publisher="出版社 &amp; Co" edition="1" publisheddate="0x7e0000000000" printdate="0x7e0100000000" booksize="16" lang="1" paper="2" pack="3" impression="4" pages="32" wordnumber="5000" price="1205" owner="99333333333333333333333333333333" description="简介"/>
	<folder name="标签" data="1" guid="7F9EF90AB604804AB6FE18FC676A6D26">
		<folder name="获奖" data="1" guid="53F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0">
			<book bookguid="63222222222222222222222222222222" ISBN="978750000099" libiid="L99" positionid="1099511627875" shelfno="3" brrowedtimes="2" bookname="大卫不可以" authors="作者" translators="译者" publisher="出版社 &amp; Co" edition="1" publisheddate="0x7e0000000000" printdate="0x7e0100000000" booksize="16" lang="1" paper="2" pack="3" impression="4" pages="32" wordnumber="5000" price="1205" owner="99333333333333333333333333333333" description="简介" iconFileName="63222222222222222222222222222222.jpg"/>
			<tagbookguid>61222222222222222222222222222222</tagbookguid>
			<tagbookguid>62222222222222222222222222222222</tagbookguid>
		</folder>
	</folder>
	<folder name="科普" guid="51F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0">
		<folder name="科普-动物" guid="52F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0">
			<book bookguid="62222222222222222222222222222222" ISBN="978750000098" libiid="L98" positionid="1099511627874" shelfno="3" brrowedtimes="2" bookname="猜猜我有多爱你" authors="作者" translators="译者" publisher="出版社 &amp; Co" edition="1" publisheddate="0x7e0000000000" printdate="0x7e0100000000" booksize="16" lang="1" paper="2" pack="3" impression="4" pages="32" wordnumber="5000" price="1205" owner="99333333333333333333333333333333" description="简介"/>
		</folder>
	</folder>
</books>
<logs>
	<l d="日志 0" w="0x7e0d00000000"/>
	<l t="1" n="管理员" d="日志 1" w="0x7e0d00000001"/>
	<l t="2" d="日志 2" w="0x7e0d00000002"/>
</logs>

)xml";
